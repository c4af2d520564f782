/*
 * Splits text input into lines and words and phrases the problems found in it. NextLine builds on
 * ReadBoundedLine, adding the line count, the length problem and the removal of a CR. WordsOf
 * returns views into the text it is given, so they last only as long as the caller's line stays
 * unchanged.
 */
#include "tools/palette/text_lines.h"

std::string DescribeProblem(const std::string& name, const InputProblem& problem) {
  if (problem.line <= 0) return name + ": " + problem.text;
  return name + ":" + std::to_string(problem.line) + ": " + problem.text;
}

LineRead ReadBoundedLine(std::istream& in, std::string* line) {
  line->clear();
  std::streambuf* source = in.rdbuf();
  for (;;) {
    const int c = source->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      // A last line without LF still counts as a line; after a final LF there is only the end.
      return line->empty() ? LineRead::End : LineRead::Line;
    }
    if (c == '\n') return LineRead::Line;
    // Exactly 4096 characters pass if LF or the end follows; one more is taken from the stream and
    // refused.
    if (line->size() == kLongestTextLine) return LineRead::TooLong;
    line->push_back(static_cast<char>(c));
  }
}

std::string TooLongText(std::size_t longest) {
  return "line longer than " + std::to_string(longest) + " characters";
}

bool NextLine(std::istream& in, std::string* line, int* lineNumber, InputProblem* problem) {
  const LineRead read = ReadBoundedLine(in, line);
  // At the end neither the count nor *problem changes, which is how Reported tells the two kinds
  // of false apart.
  if (read == LineRead::End) return false;
  ++*lineNumber;
  if (read == LineRead::TooLong) {
    problem->line = *lineNumber;
    problem->text = TooLongText(kLongestTextLine);
    return false;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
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
