// Scratch files for fuzz inputs: one private folder per process, removed at
// exit, holding files by fixed names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to the named file in the scratch folder; returns its path.
std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size);
// The path of a file in the scratch folder, without writing it.
std::string ScratchPath(const char* name);
// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Reports a broken expectation on standard error and aborts, which is what
// libFuzzer and the replay test both treat as a failure.
[[noreturn]] void FuzzFailure(const char* file, int line, const char* condition);
#define FUZZ_REQUIRE(condition) \
  ((condition) ? static_cast<void>(0) : FuzzFailure(__FILE__, __LINE__, #condition))
