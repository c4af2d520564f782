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
  // Runs action once, right after the nth call of that entry returns (the
  // action's own calls are not counted).
  void AfterCall(Call call, int nth, std::function<void()> action);
};
