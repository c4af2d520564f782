// Helper threads that live from the first run that wants them until the
// picture is released, so a render or a load on all cores does not start
// threads each time. Runs are made from one thread at a time; a run asked for
// while another is going on runs on its caller alone.
#pragma once

#include <cstddef>

// The most parts a run is made in.
constexpr unsigned kMaxParts = 64;

// A part of a run: job(context, part, parts) for part 0 to parts-1.
using WorkerJob = void (*)(void* context, unsigned part, unsigned parts);

// Runs the job in `wanted` parts (0: one per core), or in fewer where helpers
// cannot be had; part 0 runs on the caller. Part k always runs on the same
// helper, so memory that a part touches first stays with the thread that
// goes on using it. Never fails: with no helper the caller runs one part.
void RunInParts(unsigned wanted, WorkerJob job, void* context);

template <typename Body>
void RunInParts(unsigned wanted, Body& body) {
  RunInParts(
      wanted,
      [](void* context, unsigned part, unsigned parts) { (*static_cast<Body*>(context))(part, parts); },
      &body);
}

// The processors this process may run on, never 0.
unsigned CoreCount();

// Each part's scratch block of kPartScratchBytes, kept between runs: made
// for parts 0 to parts-1 by PrepareScratch on the thread that starts the run
// (helpers never allocate, see worker_pool.cpp), then found with
// PartScratch, null where it could not be had (the part goes without).
constexpr std::size_t kPartScratchBytes = std::size_t{256} << 10;
void PrepareScratch(unsigned parts);
void* PartScratch(unsigned part);

// Stops the helpers and gives back the scratch blocks; the next run starts
// them again.
void ReleaseWorkers();

// The share of [0, count) that part takes of parts: equal shares in order.
struct Share {
  std::size_t begin, end;
};
constexpr Share ShareOf(std::size_t count, unsigned part, unsigned parts) {
  return {count * part / parts, count * (part + 1) / parts};
}

// How many parts a pass over that many pixels is worth: all cores for large
// pictures, fewer where waking a helper would cost more than it saves.
unsigned PartsFor(std::size_t pixels, std::size_t pixelsPerPart = std::size_t{1} << 16);
