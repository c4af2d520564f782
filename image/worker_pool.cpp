// The helper threads: plain pthreads with small stacks that wait on one
// condition between runs. The pool is never destroyed, so a process may end
// with helpers still waiting; after a fork the child starts its own.
#include "image/worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

#include "platform/syscalls.h"

namespace {

constexpr unsigned kMaxParts = 64;
// The jobs are shallow; a small stack keeps the address space for pictures.
constexpr std::size_t kHelperStackBytes = std::size_t{1} << 20;

struct Pool {
  std::mutex oneRun;  // held by the caller of a run
  std::mutex lock;    // guards the fields below
  std::condition_variable begun;
  std::condition_variable ended;
  std::uint64_t generation = 0;
  WorkerJob job = nullptr;
  void* context = nullptr;
  unsigned parts = 0;
  unsigned running = 0;  // helpers still in the current run
  bool stopping = false;
  unsigned helpers = 0;  // parts 1 to helpers have a thread
  pthread_t threads[kMaxParts];
  void* scratch[kMaxParts] = {};
  pid_t owner = 0;
};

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
  std::uint64_t generation;
};
HelperStart gStarts[kMaxParts];

void* HelperLoop(void* argument) {
  const HelperStart start = *static_cast<const HelperStart*>(argument);
  Pool& pool = *start.pool;
  std::uint64_t seen = start.generation;
  for (;;) {
    WorkerJob job;
    void* context;
    unsigned parts;
    {
      std::unique_lock<std::mutex> hold(pool.lock);
      pool.begun.wait(hold, [&] { return pool.stopping || pool.generation != seen; });
      if (pool.stopping) return nullptr;
      seen = pool.generation;
      job = pool.job;
      context = pool.context;
      parts = pool.parts;
    }
    if (start.part >= parts) continue;
    job(context, start.part, parts);
    std::lock_guard<std::mutex> hold(pool.lock);
    if (--pool.running == 0) pool.ended.notify_one();
  }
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
    gStarts[part] = {&pool, part, pool.generation};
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
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.job = job;
    pool.context = context;
    pool.parts = parts;
    pool.running = parts - 1;
    ++pool.generation;
    pool.begun.notify_all();
  }
  job(context, 0, parts);
  if (parts > 1) {
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.ended.wait(hold, [&] { return pool.running == 0; });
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
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.stopping = true;
    pool.begun.notify_all();
  }
  for (unsigned part = 1; part <= pool.helpers; ++part) pthread_join(pool.threads[part], nullptr);
  pool.helpers = 0;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.stopping = false;
  }
  for (void*& block : pool.scratch) {
    if (block != nullptr) gSystemCalls.free(block);
    block = nullptr;
  }
}

unsigned PartsFor(std::size_t pixels, std::size_t pixelsPerPart) {
  return static_cast<unsigned>(std::min<std::size_t>(CoreCount(), pixels / pixelsPerPart + 1));
}
