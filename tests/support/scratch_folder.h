// A fresh folder for one test, made the current folder while the test runs
// (the program reads and writes its files in the current folder), and small
// helpers to write and read the files in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names in the folder, sorted, "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& path);

