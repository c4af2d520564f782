// Test-only: make the Nth call of one entry of the system-call table fail,
// count calls, and act between two calls, so a test can sweep every call an
// operation makes and race it where it matters.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/syscalls.h"

enum class Fault {
  Fail,       // the call reports an error (-1, null or EOF as the call has it)
  EndOfFile,  // a read delivers nothing, as if the file ended there
  ZeroWrite,  // a write transfers nothing, as on a full disk
};

struct FaultPlan {
  Call call = Call::Open;
  int nth = 0;  // 1-based; 0 injects nothing and only counts
  Fault fault = Fault::Fail;
  int error = 0;  // errno of the failure; 0 takes the call's usual one
  // The file system has no unnamed files: an open with O_TMPFILE fails with
  // EOPNOTSUPP, so the writer makes a named temporary.
  bool withoutTmpfile = false;
};

// Calls that have no failure to report (free, umask).
bool CanFail(Call call);
// Every entry of the table, in its order.
std::vector<Call> AllCalls();

// While alive, every call goes through counting wrappers; the plan's call
// fails once. The destructor restores the real table.
class ScopedFaults {
 public:
  explicit ScopedFaults(FaultPlan plan = {});
  ~ScopedFaults();
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;

  int Count(Call call) const;
  bool Fired() const;
  // Runs action right after each call of that entry returns, until it says
  // it is done (the action's own calls go to the real table, uncounted).
  void AfterCall(Call call, std::function<bool()> action);
};
