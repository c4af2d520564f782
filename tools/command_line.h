// Small helpers the command-line tools share: reading numbers out of option
// values, and the one-line usage error.
#pragma once

#include <cstdint>
#include <string>

struct option;  // <getopt.h>

// Whole-string parses; false when the text is not such a number.
bool ParseDouble(const char* text, double* value);
bool ParseUnsigned(const char* text, std::uint32_t* value);
// "A<sep>B", for --size 800x600 and --center -0.5,0.
bool ParsePair(const char* text, char separator, std::string* first, std::string* second);

// Prints "<program>: <message>" and a hint to --help on one line; exits 2.
[[noreturn]] void UsageError(const char* program, const std::string& message);

// The next long option, through getopt_long, or -1 after the last. A missing
// value or an unknown option is a usage error.
int NextOption(const char* program, int argc, char** argv, const option* options);
// Exits with a usage error when words are left after the options.
void RefuseLeftoverArguments(const char* program, int argc, char** argv);
