// Line-by-line reading of the small text formats the palette tool handles:
// the words of a line, numbers read whole with std::from_chars, and the
// file-and-line problem a bad line is reported as.
#pragma once

#include <charconv>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// What is wrong with an input, and where: line 0 means the file as a whole.
struct InputProblem {
  int line = 0;
  std::string text;
};

// "NAME:LINE: TEXT", or "NAME: TEXT" for line 0.
std::string DescribeProblem(const std::string& name, const InputProblem& problem);

// Reads the next line without its line break (LF or CR LF); false at the end.
bool NextLine(std::istream& in, std::string* line, int* lineNumber);

// The blank- or tab-separated words of a line.
std::vector<std::string_view> WordsOf(std::string_view line);

bool IsBlank(std::string_view line);

// True when the whole word is one number of type T (no sign but '-').
template <typename T>
bool ParseWord(std::string_view word, T* value) {
  const char* end = word.data() + word.size();
  auto [stop, error] = std::from_chars(word.data(), end, *value);
  return error == std::errc() && stop == end;
}
