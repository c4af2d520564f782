/*
 * Lays out the header words, title and values one after another; the text form fills in the fields
 * and converts the result of the byte form.
 */
#include "tests/support/dwell_file_bytes.h"

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Lowest byte first, whatever the host's order: 20 becomes 20, 0, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> DwellFileBytes(const DwellFileFields& fields) {
  std::vector<std::uint8_t> out;
  Put32(out, fields.headerSize);
  Put32(out, fields.height);
  Put32(out, fields.width);
  Put32(out, fields.reserved);
  // Counts the title's bytes alone; no terminating zero is written.
  Put32(out, static_cast<std::uint32_t>(fields.title.size()));
  out.insert(out.end(), fields.title.begin(), fields.title.end());
  for (std::int32_t value : fields.stored) Put32(out, static_cast<std::uint32_t>(value));
  return out;
}

std::string DwellFileBytes(std::uint32_t width, std::uint32_t height, const std::string& title,
                           const std::vector<std::int32_t>& storedValues) {
  const std::vector<std::uint8_t> bytes = DwellFileBytes(
      DwellFileFields{.height = height, .width = width, .title = title, .stored = storedValues});
  return std::string(bytes.begin(), bytes.end());
}
