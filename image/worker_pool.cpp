// The helper threads: plain pthreads with small stacks that wait on one
// word between runs. The pool is never destroyed, so a process may end
// with helpers still waiting; after a fork the child starts its own.
#include "image/worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/syscalls.h"

namespace {

// The jobs are shallow; a small stack keeps the address space for pictures.
constexpr std::size_t kHelperStackBytes = std::size_t{1} << 20;

// A run is published in one word that helpers wait on: a count of runs in
// the high bits and the run's number of parts in the low ones, so that a
// helper learns both at once and one with no part in the run reads nothing
// else. Helpers with a part read the job after that word; the caller
// changes it only once `running` is back to 0.
constexpr unsigned kPartsBits = 8;
constexpr std::uint32_t kPartsMask = (1u << kPartsBits) - 1;
static_assert(kMaxParts <= kPartsMask, "a run's parts fit the low bits of its word");

struct Pool {
  std::mutex oneRun;  // held by the caller of a run
  std::atomic<std::uint32_t> run{0};
  std::atomic<std::uint32_t> running{0};  // helpers still in the current run
  std::atomic<bool> stopping{false};
  WorkerJob job = nullptr;
  void* context = nullptr;
  unsigned helpers = 0;  // parts 1 to helpers have a thread
  pthread_t threads[kMaxParts];
  void* scratch[kMaxParts] = {};
  pid_t owner = 0;
};

// Runs often follow one another closely (a render's rows in view and then
// the rest, the phases of a load): a helper that has just finished, and the
// caller waiting for the last part, look again for a while before they
// sleep, since waking a sleeping thread costs tens of microseconds.
constexpr int kSpinsBeforeSleep = 2000;

void Relax() {
#if defined(__x86_64__)
  __builtin_ia32_pause();
#endif
}

// Waits until the word is no longer `old`; returns what it is then.
std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& word, std::uint32_t old) {
  for (int spin = 0; spin < kSpinsBeforeSleep; ++spin) {
    const std::uint32_t now = word.load(std::memory_order_acquire);
    if (now != old) return now;
    Relax();
  }
  for (;;) {
    word.wait(old, std::memory_order_acquire);
    const std::uint32_t now = word.load(std::memory_order_acquire);
    if (now != old) return now;
  }
}

Pool& ThePool() {
  alignas(Pool) static unsigned char storage[sizeof(Pool)];
  static Pool* pool = new (storage) Pool();
  return *pool;
}

// What a helper starts with, one per part in the pool itself: a helper that
// called malloc or free would get an arena of its own, 64 MB of address
// space and its mapping's cost, so helpers never do.
struct HelperStart {
  Pool* pool;
  unsigned part;
  std::uint32_t run;
};
HelperStart gStarts[kMaxParts];

void* HelperLoop(void* argument) {
  const HelperStart start = *static_cast<const HelperStart*>(argument);
  Pool& pool = *start.pool;
  std::uint32_t seen = start.run;
  for (;;) {
    seen = AwaitChange(pool.run, seen);
    if (pool.stopping.load(std::memory_order_acquire)) return nullptr;
    const unsigned parts = seen & kPartsMask;
    if (start.part >= parts) continue;
    pool.job(pool.context, start.part, parts);
    if (pool.running.fetch_sub(1, std::memory_order_acq_rel) == 1) pool.running.notify_one();
  }
}

// The next run's word: the count advanced, the parts in the low bits.
void Publish(Pool& pool, unsigned parts) {
  const std::uint32_t next = ((pool.run.load(std::memory_order_relaxed) >> kPartsBits) + 1) << kPartsBits;
  pool.run.store(next | parts, std::memory_order_release);
  pool.run.notify_all();
}

// A forked child has none of its parent's helpers.
void ForgetInheritedHelpers(Pool& pool) {
  const pid_t self = getpid();
  if (pool.owner == self) return;
  pool.owner = self;
  pool.helpers = 0;
}

// Starts helpers up to part wanted-1; stops at the first that cannot be had.
void Grow(Pool& pool, unsigned wanted) {
  while (pool.helpers + 1 < wanted) {
    const unsigned part = pool.helpers + 1;
    gStarts[part] = {&pool, part, pool.run.load(std::memory_order_relaxed)};
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return;
    pthread_attr_setstacksize(&attributes, kHelperStackBytes);
    const int started = pthread_create(&pool.threads[part], &attributes, HelperLoop, &gStarts[part]);
    pthread_attr_destroy(&attributes);
    if (started != 0) return;
    pool.helpers = part;
  }
}

}  // namespace

unsigned CoreCount() {
  cpu_set_t allowed;
  unsigned count = 0;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) count = static_cast<unsigned>(CPU_COUNT(&allowed));
  if (count == 0) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    count = online > 0 ? static_cast<unsigned>(online) : 1;
  }
  return std::min(count, kMaxParts);
}

void RunInParts(unsigned wanted, WorkerJob job, void* context) {
  Pool& pool = ThePool();
  std::unique_lock<std::mutex> caller(pool.oneRun, std::try_to_lock);
  if (!caller.owns_lock()) {  // a run from inside a run, or from another thread
    job(context, 0, 1);
    return;
  }
  ForgetInheritedHelpers(pool);
  if (wanted == 0) wanted = CoreCount();
  wanted = std::min(wanted, kMaxParts);
  Grow(pool, wanted);
  const unsigned parts = std::min(wanted, pool.helpers + 1);
  if (parts > 1) {
    pool.job = job;
    pool.context = context;
    pool.running.store(parts - 1, std::memory_order_relaxed);
    Publish(pool, parts);
  }
  job(context, 0, parts);
  if (parts > 1) {
    for (std::uint32_t left = pool.running.load(std::memory_order_acquire); left != 0;) {
      left = AwaitChange(pool.running, left);
    }
  }
}

void PrepareScratch(unsigned parts) {
  Pool& pool = ThePool();
  for (unsigned part = 0; part < std::min(parts, kMaxParts); ++part) {
    if (pool.scratch[part] == nullptr) pool.scratch[part] = gSystemCalls.malloc(kPartScratchBytes);
  }
}

void* PartScratch(unsigned part) { return part < kMaxParts ? ThePool().scratch[part] : nullptr; }

void ReleaseWorkers() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> caller(pool.oneRun);
  ForgetInheritedHelpers(pool);
  pool.stopping.store(true, std::memory_order_relaxed);
  Publish(pool, 0);
  for (unsigned part = 1; part <= pool.helpers; ++part) pthread_join(pool.threads[part], nullptr);
  pool.helpers = 0;
  pool.stopping.store(false, std::memory_order_relaxed);
  for (void*& block : pool.scratch) {
    if (block != nullptr) gSystemCalls.free(block);
    block = nullptr;
  }
}

unsigned PartsFor(std::size_t pixels, std::size_t pixelsPerPart) {
  return static_cast<unsigned>(std::min<std::size_t>(CoreCount(), pixels / pixelsPerPart + 1));
}
