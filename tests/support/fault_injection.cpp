/*
 * Replaces the entries of gSystemCalls with generated functions that number each call, then either
 * fake a failure or forward to the real table and give the after-call action its turn. The plan,
 * the counters and the action are shared by those functions and ScopedFaults, so use one
 * ScopedFaults at a time. Its constructor resets that state before installing the wrappers; its
 * destructor puts back the real table, not whatever table it found.
 */
#include "tests/support/fault_injection.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

FaultPlan gPlan;
// The loader's helpers read at once: counting and the one fault must hold
// across threads.
std::array<std::atomic<int>, kCallKinds> gCounts{};
std::atomic<bool> gFired = false;
Call gAfterCall = Call::Open;
std::function<bool()> gAfterAction;
bool gInAction = false;

std::size_t Index(Call call) { return static_cast<std::size_t>(call); }

// Counts the call and says whether this one is to fail.
bool Hit(Call call) {
  // Calls that still reach a wrapper while the action runs are neither counted nor failed.
  if (gInAction) return false;
  // fetch_add returns the old value, so the call that finds 2 is number 3. Two threads can't get
  // the same number, which leaves one call at most to match nth; later calls go through again.
  const int n = gCounts[Index(call)].fetch_add(1) + 1;
  if (gPlan.nth != 0 && gPlan.call == call && n == gPlan.nth && CanFail(call)) {
    gFired = true;
    return true;
  }
  return false;
}

void AfterReturn(Call call) {
  if (gInAction || !gAfterAction || call != gAfterCall) return;
  gInAction = true;
  // The action's own calls may change errno before the wrapped call's caller has read it.
  const int saved = errno;
  // The action runs on the real table.
  const SystemCalls wrapped = gSystemCalls;
  gSystemCalls = RealSystemCalls();
  const bool done = gAfterAction();
  gSystemCalls = wrapped;
  // Until the action returns true it stays set and runs again after the next matching call.
  if (done) gAfterAction = nullptr;
  errno = saved;
  gInAction = false;
}

int UsualError(Call call) {
  switch (call) {
    case Call::Open:
    case Call::Openat:
    case Call::Fopen:
      return EACCES;
    case Call::Write:
      return ENOSPC;
    case Call::Fchmod:
    case Call::Fchown:
      return EPERM;
    case Call::Alloc:
      return ENOMEM;
    default:
      return EIO;
  }
}

template <typename R>
R FailureValue() {
  if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return static_cast<R>(-1);  // -1 or EOF
  }
}

// The default argument F is the entry's plain function pointer type; the specialization below
// takes it apart into result and parameters.
template <Call kind, auto Member,
          typename F = std::remove_cvref_t<decltype(std::declval<SystemCalls>().*Member)>>
struct Wrapper;

template <Call kind, auto Member, typename R, typename... A>
struct Wrapper<kind, Member, R (*)(A...)> {
  static R Run(A... args) {
    const auto real = RealSystemCalls().*Member;
    if constexpr (kind == Call::Openat) {
      // O_TMPFILE shares a bit with O_DIRECTORY on Linux, so the whole mask is compared; a nonzero
      // test would also catch opens of folders.
      if (gPlan.withoutTmpfile && !gInAction && (std::get<2>(std::tuple<A...>(args...)) & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;  // not counted: no file system call was made
        return -1;
      }
    }
    const bool fail = Hit(kind);
    // A void call can't report a failure, so it is made whatever the plan says.
    if constexpr (std::is_void_v<R>) {
      real(args...);
      AfterReturn(kind);
    } else {
      if (fail) {
        // A close that fails has still closed; a read or write that
        // transfers nothing is not an error.
        if constexpr (kind == Call::Close || kind == Call::Fclose) real(args...);
        // Both zero results leave errno alone. A fault that doesn't suit the call's kind falls
        // through to the plain error below. No injected result reaches AfterReturn.
        if ((kind == Call::Read || kind == Call::Pread) && gPlan.fault == Fault::EndOfFile) return 0;
        if (kind == Call::Write && gPlan.fault == Fault::ZeroWrite) return 0;
        errno = gPlan.error != 0 ? gPlan.error : UsualError(kind);
        return FailureValue<R>();
      }
      R result = real(args...);
      AfterReturn(kind);
      return result;
    }
  }
};

}  // namespace

bool CanFail(Call call) { return call != Call::Free && call != Call::Umask; }

std::vector<Call> AllCalls() {
  std::vector<Call> calls;
  for (std::size_t k = 0; k < kCallKinds; ++k) calls.push_back(static_cast<Call>(k));
  return calls;
}

ScopedFaults::ScopedFaults(FaultPlan plan) {
  gPlan = plan;
  for (std::atomic<int>& count : gCounts) count = 0;
  gFired = false;
  gAfterAction = nullptr;
#define QUORVEL_WRAP_SYSTEM_CALL(Kind, name, result, parameters) \
  gSystemCalls.name = Wrapper<Call::Kind, &SystemCalls::name>::Run;
  QUORVEL_SYSTEM_CALLS(QUORVEL_WRAP_SYSTEM_CALL)
#undef QUORVEL_WRAP_SYSTEM_CALL
}

ScopedFaults::~ScopedFaults() {
  gSystemCalls = RealSystemCalls();
  gAfterAction = nullptr;
}

int ScopedFaults::Count(Call call) const { return gCounts[Index(call)]; }
bool ScopedFaults::Fired() const { return gFired; }

void ScopedFaults::AfterCall(Call call, std::function<bool()> action) {
  gAfterCall = call;
  gAfterAction = std::move(action);
}
