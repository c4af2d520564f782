// The helper threads: every part of every run runs once, on the thread that
// always has it, whether runs follow one another at once or after the
// helpers have gone to sleep, and whether or not every helper has a part.
#include <gtest/gtest.h>

#include <pthread.h>
#include <time.h>

#include <array>
#include <atomic>

#include "image/worker_pool.h"

namespace {

constexpr unsigned kMostParts = 64;

struct Tally {
  std::array<std::atomic<int>, kMostParts> runs{};
  std::array<pthread_t, kMostParts> threads{};
  std::atomic<unsigned> partsSeen{0};
  std::atomic<bool> wrongParts{false};

  void operator()(unsigned part, unsigned parts) {
    if (parts != partsSeen.load()) wrongParts = true;
    threads[part] = pthread_self();
    runs[part].fetch_add(1);
  }
};

// Runs `parts` parts and checks that each ran once on the thread it had
// before (where it ran before).
void RunAndCheck(Tally& tally, unsigned parts, std::array<pthread_t, kMostParts>& home, bool homeKnown) {
  for (auto& count : tally.runs) count = 0;
  tally.partsSeen = parts;
  RunInParts(parts, tally);
  for (unsigned part = 0; part < kMostParts; ++part) {
    ASSERT_EQ(tally.runs[part].load(), part < parts ? 1 : 0) << "part " << part << " of " << parts;
  }
  ASSERT_FALSE(tally.wrongParts.load());
  for (unsigned part = 0; part < parts; ++part) {
    if (homeKnown) {
      ASSERT_TRUE(pthread_equal(home[part], tally.threads[part])) << "part " << part << " moved";
    }
    home[part] = tally.threads[part];
  }
}

// Each case starts and ends without helpers.
class WorkerPool : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseWorkers();
    if (cores < 2) GTEST_SKIP() << "one core: every run is its caller's alone";
  }
  void TearDown() override { ReleaseWorkers(); }

  const unsigned cores = CoreCount();
  Tally tally;
  std::array<pthread_t, kMostParts> home{};
};

TEST_F(WorkerPool, EveryPartRunsOnceOnItsOwnThreadRunAfterRun) {
  RunAndCheck(tally, cores, home, false);
  // Back to back, with fewer parts than helpers and all of them again, so
  // that helpers without a part skip runs and then take one.
  const unsigned sizes[] = {cores, 1, 2, cores, cores / 2 + 1, cores, 2, cores};
  for (int round = 0; round < 200; ++round) {
    for (unsigned parts : sizes) RunAndCheck(tally, parts, home, true);
  }
  // After the helpers have had time to go to sleep.
  const timespec pause{0, 20 * 1000 * 1000};
  nanosleep(&pause, nullptr);
  RunAndCheck(tally, cores, home, true);
}

TEST_F(WorkerPool, AfterReleaseRunsStartNewHelpersAndARunInsideARunStaysOnItsCaller) {
  for (int cycle = 0; cycle < 3; ++cycle) {
    RunAndCheck(tally, cores, home, false);
    ReleaseWorkers();
  }
  struct Outer {
    std::atomic<int> innerParts{0};
    std::atomic<int> innerRuns{0};
    void operator()(unsigned, unsigned) {
      auto inner = [this](unsigned, unsigned parts) {
        innerParts.fetch_add(static_cast<int>(parts));
        innerRuns.fetch_add(1);
      };
      RunInParts(4, inner);
    }
  } outer;
  RunInParts(cores, outer);
  EXPECT_EQ(outer.innerRuns.load(), static_cast<int>(cores));
  EXPECT_EQ(outer.innerParts.load(), static_cast<int>(cores)) << "each inner run is one part";
}

}  // namespace
