// Test-only: make the Nth call of one kind through the system-call table fail,
// and count calls, so a test can sweep every call an operation makes.
#pragma once

#include <array>
#include <cstddef>

enum class Call { Open, Read, Write, Close, Alloc, Fopen, Fgets, Fprintf, Fclose, Rename, Unlink, Chmod };
constexpr std::size_t kCallKinds = 12;
const char* CallName(Call call);

enum class Fault {
  Fail,       // the call reports an error (-1, null or EOF as the call has it)
  EndOfFile,  // a read delivers nothing, as if the file ended there
  ZeroWrite,  // a write transfers nothing, as on a full disk
};

struct FaultPlan {
  Call call = Call::Open;
  int nth = 0;  // 1-based; 0 injects nothing and only counts
  Fault fault = Fault::Fail;
};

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
};
