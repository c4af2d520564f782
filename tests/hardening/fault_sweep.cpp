/*
 * Runs an operation once to count its calls by kind, then turns the counts into plans that each
 * make one numbered call go wrong. This relies on the operation making the same calls in every
 * run, with the file system that base describes. Plans and counts can also be put into words for
 * traces and logs.
 */
#include "tests/hardening/fault_sweep.h"

CallCounts CountCalls(const std::function<void()>& operation, const FaultPlan& base) {
  FaultPlan plan = base;
  // Calls are numbered from 1, so 0 matches none and the operation runs undisturbed.
  plan.nth = 0;
  ScopedFaults counting(plan);
  operation();
  CallCounts counts{};
  for (std::size_t k = 0; k < kCallKinds; ++k) counts[k] = counting.Count(static_cast<Call>(k));
  return counts;
}

std::vector<FaultPlan> PlansFor(const CallCounts& counts, const FaultPlan& base) {
  std::vector<FaultPlan> plans;
  for (std::size_t k = 0; k < kCallKinds; ++k) {
    auto call = static_cast<Call>(k);
    if (!CanFail(call)) continue;
    std::vector<Fault> faults = {Fault::Fail};
    if (call == Call::Read || call == Call::Pread) faults.push_back(Fault::EndOfFile);
    if (call == Call::Write) faults.push_back(Fault::ZeroWrite);
    for (Fault fault : faults) {
      // Three reads give six plans: Fail for calls 1 to 3, then EndOfFile for 1 to 3. A count of 0
      // gives none.
      for (int n = 1; n <= counts[k]; ++n) {
        FaultPlan plan = base;
        plan.call = call;
        plan.nth = n;
        plan.fault = fault;
        plans.push_back(plan);
      }
    }
  }
  return plans;
}

std::string Describe(const FaultPlan& plan) {
  std::string text = std::string(CallName(plan.call)) + " #" + std::to_string(plan.nth);
  switch (plan.fault) {
    case Fault::Fail:
      return text + " fails";
    case Fault::EndOfFile:
      return text + " finds the end of the file";
    case Fault::ZeroWrite:
      return text + " transfers nothing";
  }
  return text;
}

std::string Summary(const CallCounts& counts) {
  std::string text;
  for (std::size_t k = 0; k < kCallKinds; ++k) {
    if (counts[k] == 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(CallName(static_cast<Call>(k))) + " " + std::to_string(counts[k]);
  }
  return text;
}
