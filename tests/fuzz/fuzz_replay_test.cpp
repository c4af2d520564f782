// Every seed and every kept regression input of the fuzz targets, run once
// through the same checks as under libFuzzer. A broken check aborts the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/scratch_file.h"

namespace {

namespace fs = std::filesystem;

struct Input {
  std::string kind;  // the seed folder: "dwells", "bounds", "png", ...
  fs::path path;
};

// Gathers the regular files of one kind from both roots. It runs while GoogleTest registers the
// tests, before a test body starts.
std::vector<Input> InputsOf(const std::string& kind) {
  std::vector<Input> inputs;
  for (const char* root : {QUORVEL_FUZZ_SEEDS, QUORVEL_FUZZ_REGRESSIONS}) {
    fs::path folder = fs::path(root) / kind;
    // A kind may have no folder under a root; directory_iterator would throw on a missing one.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) inputs.push_back({kind, entry.path()});
    }
  }
  // Directory order is unspecified, so sorting keeps the order of the tests the same from run to
  // run.
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.path < b.path; });
  return inputs;
}

void PrintTo(const Input& input, std::ostream* out) { *out << input.path.string(); }

std::string TestName(const testing::TestParamInfo<Input>& info) {
  // The root's folder name comes first, so that a seed and a regression input with the same file
  // name stay apart: seeds/png/a-b.png becomes seeds_a_b_png.
  std::string name = info.param.path.parent_path().parent_path().filename().string() + "_" +
                     info.param.path.filename().string();
  for (char& c : name) {
    // GoogleTest takes only letters, digits and underscores in a name, and names must be unique
    // within a suite. The cast is needed because isalnum is undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzReplay : public testing::TestWithParam<Input> {};

TEST_P(FuzzReplay, PassesTheTargetsChecks) {
  std::string bytes = ReadWholeFile(GetParam().path.string());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::string& kind = GetParam().kind;
  // A kind that matches no line below leaves this at 0, so a new kind needs its call here as well
  // as its own instantiation.
  int result = 0;
  if (kind == "dwells") result = FuzzDwellMatrix(data, bytes.size());
  if (kind == "bounds") result = FuzzBoundsFile(data, bytes.size());
  if (kind == "render") result = FuzzRenderPass(data, bytes.size());
  if (kind == "png") result = FuzzPngText(data, bytes.size());
#ifdef QUORVEL_FUZZ_PALETTE
  if (kind == "gradient") result = FuzzGradientImport(data, bytes.size());
#endif
  EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(Dwells, FuzzReplay, testing::ValuesIn(InputsOf("dwells")), TestName);
INSTANTIATE_TEST_SUITE_P(Bounds, FuzzReplay, testing::ValuesIn(InputsOf("bounds")), TestName);
INSTANTIATE_TEST_SUITE_P(Render, FuzzReplay, testing::ValuesIn(InputsOf("render")), TestName);
INSTANTIATE_TEST_SUITE_P(Png, FuzzReplay, testing::ValuesIn(InputsOf("png")), TestName);
#ifdef QUORVEL_FUZZ_PALETTE
INSTANTIATE_TEST_SUITE_P(Gradient, FuzzReplay, testing::ValuesIn(InputsOf("gradient")), TestName);
#endif

// A wrong root path gives empty lists and so no replay tests; these minimums turn that into a
// failure. They count seeds and regression inputs together and leave gradient out.
TEST(FuzzReplayCorpus, HasSeedsOfEveryKind) {
  EXPECT_GE(InputsOf("dwells").size(), 10u);
  EXPECT_GE(InputsOf("bounds").size(), 10u);
  EXPECT_GE(InputsOf("render").size(), 5u);
  EXPECT_GE(InputsOf("png").size(), 5u);
}

}  // namespace
