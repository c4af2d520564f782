/*
 * Turns option text into numbers or the two halves of a pair, and ends the process with one stderr
 * line when the command line is wrong. The parsers answer false and leave their outputs untouched,
 * so the caller words its own complaint. NextOption and RefuseLeftoverArguments share getopt's
 * global optind, so the options must be read through to -1 before the leftover check means
 * anything.
 */
#include "tools/command_line.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool ParseDouble(const char* text, double* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text, &end);
  // strtod stops at the first character it can't use, so "1.5x" leaves end on the x and fails. It
  // does accept "inf" and "nan", which isfinite turns away.
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseUnsigned(const char* text, std::uint32_t* value) {
  // Insisting on a leading digit matters because strtoull skips blanks and takes a minus sign,
  // wrapping "-1" round to a huge value.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || v > UINT32_MAX) return false;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

bool ParsePair(const char* text, char separator, std::string* first, std::string* second) {
  const char* split = text ? std::strchr(text, separator) : nullptr;
  if (split == nullptr) return false;
  *first = std::string(text, split);
  *second = std::string(split + 1);
  return true;
}

void UsageError(const char* program, const std::string& message) {
  std::fprintf(stderr, "%s: %s (try --help)\n", program, message.c_str());
  std::exit(2);
}

int NextOption(const char* program, int argc, char** argv, const option* options) {
  opterr = 0;  // the errors are ours to word
  int index = 0;
  // The leading ':' makes getopt_long answer ':' for a missing value instead of '?', which keeps
  // the two messages apart.
  const int next = getopt_long(argc, argv, ":", options, &index);
  if (next == ':') UsageError(program, std::string(argv[optind - 1]) + " needs a value");
  if (next == '?') UsageError(program, std::string("unknown option ") + argv[optind - 1]);
  return next;
}

void RefuseLeftoverArguments(const char* program, int argc, char** argv) {
  if (optind < argc) UsageError(program, std::string("unexpected argument ") + argv[optind]);
}
