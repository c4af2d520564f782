// Sweeping an operation's system calls: count every call it makes through
// the fault seam, then plan one run per call with that call failing in each
// way that suits its kind.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fault_injection.h"

using CallCounts = std::array<int, kCallKinds>;

// base says how the file system behaves (withoutTmpfile) for the count and
// for every plan.
CallCounts CountCalls(const std::function<void()>& operation, const FaultPlan& base = {});
// Reads fail or end early; writes fail or transfer nothing; the rest fail.
std::vector<FaultPlan> PlansFor(const CallCounts& counts, const FaultPlan& base = {});
// "open 2, read 3, alloc 3", for the record of a run.
std::string Summary(const CallCounts& counts);
// "write #3 transfers nothing", for traces.
std::string Describe(const FaultPlan& plan);
