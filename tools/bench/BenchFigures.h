#pragma once

#include <string>
#include <vector>

#include "BenchScenarios.h"
#include "BenchServer.h"

namespace mts::bench {

// The figures a run is judged by, each named after its key in the report.
// A ratio whose divisor was not measured is 0.
struct Figures {
  // The one-terminal card's p50 over the SQL floor's, side by side; and
  // over the floor run alone, back to back, as a hot loop.
  double cardLatencyRatioToFloor = 0;
  double cardLatencyRatioToFloorAlone = 0;
  // The floor under the card lock every server takes, over the floor without
  // it: how much of the gap that lock is; and the card over the locked floor,
  // what is left for the rest of the server.
  double lockedFloorRatio = 0;
  double cardLatencyRatioToLockedFloor = 0;
  // The same card with one database worker, over the floor side by side.
  double cardLatencyRatioToFloor1Worker = 0;
  double cardsPerSecond200Terminals = 0;
  double throughputRatioFloorTo200Terminals = 0;
  double throughputRatioToFloor200Terminals = 0;
  double employeeScalingRatio = 0;
  double historyScalingRatio = 0;
  double p99OverP50ManyTerminals = 0;
  double blinkAddedMs = 0;
  double heldLockP99Ratio = 0;
};

// Works the figures out of the measurements; a run that was not measured
// reads as zeros.
Figures figuresOf(const Measurements& measured);

// The runs every figure set is read from: the JSON lists them, with zeros
// when they were not measured.
inline constexpr const char* kRunsAlwaysReported[] = {"one_terminal", "many_terminals", "sql_floor",
                                                      "sql_floor_side_by_side",
                                                      "sql_floor_locked_side_by_side"};

// A figure with its target, for the report's list of targets.
struct Target {
  std::string key;
  double value;
  const char* comparison;  // "<=", "<" or ">="
  double limit;
  const char* group;  // the scenarios it comes from
};

bool met(const Target& target);

// The targets of the groups the options ran. Reported, never enforced: the
// figures move with the machine's load.
std::vector<Target> targetsOf(const Figures& figures, const Measurements& measured,
                              const Options& options);

}  // namespace mts::bench
