/*
 * Checks the text of a boundary file line by line, then converts the table read from it into
 * gradient segments. The check notes which line each boundary below 1.00 came from, and the
 * conversion uses that list to put line numbers on its warnings. The check must succeed first: it
 * guarantees at least one band, which the conversion relies on when it looks at the last one.
 * Errors stop the check at the first bad line, while warnings pile up and the conversion still
 * yields a gradient.
 */
#include "tools/palette/bounds_export.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace {

// The program reads a line into 80 bytes, line break included; a longer
// line would be read as two.
constexpr std::size_t kLongestLine = 79;

bool Fail(InputProblem* problem, int line, std::string text) {
  problem->line = line;
  problem->text = std::move(text);
  return false;
}

// The numbers the program's scan converts: one fraction, then up to
// thirteen whole numbers, stopping at the first text that is neither.
int CountNumbers(const std::string& line, float* fraction) {
  // The classic locale keeps the decimal point a dot. Whole numbers stop at a dot, so "0.5 10 20
  // 30.5" counts as 4: the 30 is taken and ".5" ends the scan. Numbers past the fourteenth are not
  // looked at.
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  if (!(in >> *fraction)) return 0;
  int count = 1;
  long whole = 0;
  while (count < 14 && in >> whole) ++count;
  return count;
}

GradientColor ColorOf(Rgb rgb) {
  return {rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0, 1.0};
}

std::string Components(Rgb rgb) {
  return std::to_string(rgb.red) + " " + std::to_string(rgb.green) + " " +
         std::to_string(rgb.blue);
}

}  // namespace

bool CheckBoundsText(std::istream& in, BoundsLines* lines, InputProblem* problem) {
  lines->lineOfRecord.clear();
  std::string raw;
  int lineNumber = 0;
  bool closed = false;
  float previous = 0.0f;
  for (LineRead read; (read = ReadBoundedLine(in, &raw)) != LineRead::End;) {
    ++lineNumber;
    // The line break counts as one character, unless the text ended without one. A line of 79
    // characters therefore passes only as an unterminated last line; others may hold 78.
    if (read == LineRead::TooLong || raw.size() + (in.eof() ? 0 : 1) > kLongestLine) {
      return Fail(problem, lineNumber, "line longer than 79 characters");
    }
    float fraction = 0.0f;
    int count = CountNumbers(raw, &fraction);
    if (count != 4 && count != 7 && count != 14) {
      return Fail(problem, lineNumber,
                  "expected 4, 7 or 14 numbers, found " + std::to_string(count));
    }
    // Closing lines are not recorded, and more than one is accepted. They still had to pass the
    // length and count checks above.
    if (fraction >= 1.0f) {
      closed = true;
      continue;
    }
    if (closed) {
      return Fail(problem, lineNumber, "a boundary after the closing line (fraction 1.00)");
    }
    // Equal fractions are allowed and give a band of no width. The first boundary has nothing to
    // be compared with, so it may lie below 0.
    if (!lines->lineOfRecord.empty() && fraction < previous) {
      return Fail(problem, lineNumber, "fraction below the one on the line before");
    }
    // Tested before the push, so one place in the table stays free for the closing record that
    // TableToGradient reads at table.last.
    if (lines->lineOfRecord.size() == static_cast<std::size_t>(kBoundaryCapacity - 1)) {
      return Fail(problem, lineNumber, "more than 49 boundaries below 1.00");
    }
    previous = fraction;
    lines->lineOfRecord.push_back(lineNumber);
  }
  if (lines->lineOfRecord.empty()) {
    return Fail(problem, 0, "holds no boundary below 1.00, so no band to export");
  }
  return true;
}

GimpGradient TableToGradient(const BoundaryTable& table, const std::string& name,
                             const BoundsLines& lines, std::vector<InputProblem>* warnings) {
  // Gives 0, meaning no particular line, when the table holds more records than the check noted.
  auto lineOf = [&](int record) {
    std::size_t i = static_cast<std::size_t>(record);
    return i < lines.lineOfRecord.size() ? lines.lineOfRecord[i] : 0;
  };
  GimpGradient gradient;
  gradient.name = name;
  // Each band runs from its own fraction to that of the next record, and the outer ends are forced
  // to 0 and 1 so that the segments cover the whole range. Fractions -0.5 and 0.25 with last at 2
  // give 0 to 0.25 and 0.25 to 1.
  for (int i = 0; i < table.last; ++i) {
    const Boundary& record = table.records[i];
    const Boundary& next = table.records[i + 1];
    GradientSegment segment = {};
    // A gradient lives on 0 to 1; the program's scale may start below 0.
    segment.left = i == 0 ? 0.0 : std::max(0.0, static_cast<double>(record.fraction));
    segment.right = i + 1 == table.last ? 1.0 : std::max(0.0, static_cast<double>(next.fraction));
    segment.middle = (segment.left + segment.right) / 2.0;
    segment.leftColor = ColorOf(record.rgbLo);
    segment.rightColor = ColorOf(record.rgbHi);
    gradient.segments.push_back(segment);
    if (i == 0 && record.fraction > 0.0f) {
      warnings->push_back({lineOf(i), "the first band is stretched to start at 0, as gradients do"});
    } else if (record.fraction < 0.0f) {
      warnings->push_back({lineOf(i), "a fraction below 0 is taken as 0, where gradients start"});
    }
    if (record.stripe != 0) {
      warnings->push_back({lineOf(i), "stripes are not carried into the gradient"});
    }
  }
  const Boundary& closing = table.records[table.last];
  const Boundary& lastBand = table.records[table.last - 1];
  // The closing color belongs to no segment, so it would vanish without notice if it differed from
  // the color the last band ends in.
  if (!(closing.rgbLo == lastBand.rgbHi)) {
    warnings->push_back({0, "the closing color " + Components(closing.rgbLo) +
                                " (dwell 0, inside the set) is not carried; the gradient ends in " +
                                Components(lastBand.rgbHi)});
  }
  return gradient;
}
