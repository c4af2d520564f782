// Test fixture: each test runs in a fresh temporary folder as its current
// directory, with helpers to put and take whole files there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_folder.h"

class TempFolderTest : public ::testing::Test {
 public:
  static void PutFile(const std::string& name, const std::string& bytes) { WriteFile(name, bytes); }
  static std::string TakeFile(const std::string& name) { return ReadFile(name); }

 protected:
  // Names in the folder, to see that no temporary file is left behind.
  int EntryCount() const { return static_cast<int>(ListFolder(scratch_.path()).size()); }

  ScratchFolder scratch_;
  std::filesystem::path folder_ = scratch_.path();
};
