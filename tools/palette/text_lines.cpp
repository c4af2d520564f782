#include "tools/palette/text_lines.h"

std::string DescribeProblem(const std::string& name, const InputProblem& problem) {
  if (problem.line <= 0) return name + ": " + problem.text;
  return name + ":" + std::to_string(problem.line) + ": " + problem.text;
}

bool NextLine(std::istream& in, std::string* line, int* lineNumber) {
  if (!std::getline(in, *line)) return false;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  ++*lineNumber;
  return true;
}

std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", at);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}
