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

// No line of the formats read here comes near this; a longer one (a file of
// zeros, say) is refused when it is reached, not read whole.
constexpr std::size_t kLongestTextLine = 4096;

enum class LineRead { Line, End, TooLong };
// The next line as it stands, without its LF; at most kLongestTextLine
// characters are taken before TooLong.
LineRead ReadBoundedLine(std::istream& in, std::string* line);

// Reads the next line without its line break (LF or CR LF); false at the
// end, or with *problem set when the line is too long.
bool NextLine(std::istream& in, std::string* line, int* lineNumber, InputProblem* problem);
// Whether a false from NextLine was a problem rather than the end.
inline bool Reported(const InputProblem* problem) { return !problem->text.empty(); }
// "line longer than 4096 characters".
std::string TooLongText(std::size_t longest);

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
