/*
 * Reads a gradient from its text form and writes one back. The reader goes strictly forward: magic
 * line, optional name, segment count, then one line per segment, each parsed on its own and then
 * matched against the end of the one before. The first fault ends the reading with a line number
 * and message in the problem, and the gradient may by then hold the segments already accepted. The
 * writer puts out the fields in the same order the parser expects.
 */
#include "tools/palette/gimp_gradient.h"

#include <charconv>
#include <cmath>

namespace {

constexpr const char* kMagic = "GIMP Gradient";
constexpr std::string_view kNamePrefix = "Name:";
// GIMP writes positions with six decimals, so neighbours agree to that.
constexpr double kPositionSlack = 1e-6;

// Strips spaces and tabs only, and gives an empty view for a blank line. The result points into
// the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The result is false in every case, so a caller can record the problem and leave in one return
// statement.
bool Fail(InputProblem* problem, int line, std::string text) {
  problem->line = line;
  problem->text = std::move(text);
  return false;
}

bool ParseSegment(std::string_view text, int line, GradientSegment* segment,
                  InputProblem* problem) {
  std::vector<std::string_view> words = WordsOf(text);
  // Both forms share 11 reals (three positions, two RGBA colors) and the blending and coloring
  // types; the longer one adds a type for each end color.
  if (words.size() != 13 && words.size() != 15) {
    return Fail(problem, line,
                "expected 13 numbers (or 15), found " + std::to_string(words.size()) + " words");
  }
  double reals[11];
  for (int i = 0; i < 11; ++i) {
    if (!ParseWord(words[i], &reals[i]) || !std::isfinite(reals[i])) {
      return Fail(problem, line,
                  "number " + std::to_string(i + 1) + " is not a number: " + std::string(words[i]));
    }
  }
  // With 13 words the last two entries stay 0, which is kEndColorFixed.
  int kinds[4] = {0, 0, 0, 0};
  // Word 11 lands in kinds[0]. Messages count from 1, so that same word is called number 12.
  for (std::size_t i = 11; i < words.size(); ++i) {
    if (!ParseWord(words[i], &kinds[i - 11])) {
      return Fail(problem, line,
                  "number " + std::to_string(i + 1) + " is not a whole number: " +
                      std::string(words[i]));
    }
  }
  segment->left = reals[0];
  segment->middle = reals[1];
  segment->right = reals[2];
  segment->leftColor = {reals[3], reals[4], reals[5], reals[6]};
  segment->rightColor = {reals[7], reals[8], reals[9], reals[10]};
  segment->blending = kinds[0];
  segment->coloring = kinds[1];
  segment->leftColorType = kinds[2];
  segment->rightColorType = kinds[3];
  segment->line = line;
  // Testing only the two ends works because the blending constants run from 0 to 5 without a gap;
  // the coloring test below leans on the same thing.
  if (segment->blending < kBlendLinear || segment->blending > kBlendStep) {
    return Fail(problem, line, "unknown blending type " + std::to_string(segment->blending));
  }
  if (segment->coloring < kColoringRgb || segment->coloring > kColoringHsvClockwise) {
    return Fail(problem, line, "unknown coloring type " + std::to_string(segment->coloring));
  }
  for (int type : {segment->leftColorType, segment->rightColorType}) {
    if (type < 0 || type > 4) {
      return Fail(problem, line, "unknown end color type " + std::to_string(type));
    }
  }
  // Equal positions pass, so a segment may have no width; SegmentColorAt has a case for that.
  if (!(segment->left <= segment->middle && segment->middle <= segment->right)) {
    return Fail(problem, line, "positions must run left <= middle <= right");
  }
  return true;
}

void WriteNumber(std::ostream& out, double value) {
  char buffer[64];
  // to_chars ignores locales, so 0.5 comes out as "0.500000" with a dot whatever locale the stream
  // carries.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.write(buffer, result.ptr - buffer);
}

}  // namespace

bool ReadGimpGradient(std::istream& in, GimpGradient* gradient, InputProblem* problem) {
  gradient->name.clear();
  gradient->segments.clear();
  std::string line;
  int lineNumber = 0;
  if (!NextLine(in, &line, &lineNumber, problem) || Trimmed(line) != kMagic) {
    // This is false either way. If a problem is already reported, it stays as it is and Fail is
    // not called; otherwise Fail records this message. The same pattern guards each read below.
    return !Reported(problem) &&
           Fail(problem, 1, "not a GIMP gradient: the first line must be \"GIMP Gradient\"");
  }
  if (!NextLine(in, &line, &lineNumber, problem)) {
    return !Reported(problem) &&
           Fail(problem, lineNumber + 1, "expected the number of segments, found the end");
  }
  // Without a name line, the line in hand already is the segment count, so another one is read
  // only when the prefix matched.
  if (line.compare(0, kNamePrefix.size(), kNamePrefix) == 0) {
    gradient->name = std::string(Trimmed(std::string_view(line).substr(kNamePrefix.size())));
    if (!NextLine(in, &line, &lineNumber, problem)) {
      return !Reported(problem) &&
             Fail(problem, lineNumber + 1, "expected the number of segments, found the end");
    }
  }
  long count = 0;
  // Requiring at least 1 is what makes the call to back() after the loop valid.
  if (!ParseWord(Trimmed(line), &count) || count < 1) {
    return Fail(problem, lineNumber, "expected the number of segments (1 or more)");
  }
  for (long i = 0; i < count; ++i) {
    if (!NextLine(in, &line, &lineNumber, problem)) {
      return !Reported(problem) &&
             Fail(problem, lineNumber + 1,
                  "expected segment " + std::to_string(i + 1) + " of " + std::to_string(count) +
                      ", found the end");
    }
    GradientSegment segment;
    if (!ParseSegment(line, lineNumber, &segment, problem)) return false;
    // The comparison is with the end actually read for the previous segment, so small rounding
    // gaps don't add up along the gradient. An end of 0.333333 followed by a start of 0.333340 is
    // 7e-6 apart and refused.
    double expectedLeft = gradient->segments.empty() ? 0.0 : gradient->segments.back().right;
    if (std::fabs(segment.left - expectedLeft) > kPositionSlack) {
      return Fail(problem, lineNumber,
                  gradient->segments.empty()
                      ? "the first segment must start at 0"
                      : "the segment must start where the one before it ends");
    }
    gradient->segments.push_back(segment);
  }
  if (std::fabs(gradient->segments.back().right - 1.0) > kPositionSlack) {
    return Fail(problem, gradient->segments.back().line, "the last segment must end at 1");
  }
  // What follows the segments is not part of the gradient; GIMP ignores it too.
  return true;
}

void WriteGimpGradient(std::ostream& out, const GimpGradient& gradient) {
  out << kMagic << '\n' << kNamePrefix << ' ' << gradient.name << '\n'
      << gradient.segments.size() << '\n';
  for (const GradientSegment& segment : gradient.segments) {
    const GradientColor& l = segment.leftColor;
    const GradientColor& r = segment.rightColor;
    // This order must match the indices ParseSegment uses: positions first, then left and right
    // color, each with alpha last.
    const double reals[11] = {segment.left, segment.middle, segment.right, l.red, l.green,
                              l.blue,       l.alpha,        r.red,         r.green, r.blue,
                              r.alpha};
    for (double value : reals) {
      WriteNumber(out, value);
      out << ' ';
    }
    out << segment.blending << ' ' << segment.coloring << ' ' << segment.leftColorType << ' '
        << segment.rightColorType << '\n';
  }
}
