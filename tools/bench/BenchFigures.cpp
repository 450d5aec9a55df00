/*
 * Turns the benchmark's named runs into the figures the report judges, then pairs those figures
 * with fixed limits. Most figures are ratios against two shared bases: the one_terminal p50 for
 * the card, and the sql_floor_side_by_side p50 for the floor. targetsOf keeps only the targets
 * whose group the options ran, and met judges a value against its limit.
 */
#include "BenchFigures.h"

namespace mts::bench {
namespace {

// A divisor of zero or below gives 0 instead of infinity or NaN, so ratio(10, 0) is 0; a zero
// dividend also gives 0.
double ratio(double dividend, double divisor) {
  return divisor > 0 ? dividend / divisor : 0;
}

// A run that is absent yields value-initialized figures, so every ratio built from it reads as 0
// through ratio.
LatencyFigures run(const Measurements& measured, const std::string& name) {
  const auto found = measured.runs.find(name);
  return found == measured.runs.end() ? LatencyFigures{} : found->second;
}

}  // namespace

Figures figuresOf(const Measurements& measured) {
  Figures figures;
  const double basePerCard = run(measured, "one_terminal").p50;
  figures.employeeScalingRatio = ratio(run(measured, "many_employees").p50, basePerCard);
  figures.historyScalingRatio = ratio(run(measured, "long_history").p50, basePerCard);
  const LatencyFigures many = run(measured, "many_terminals");
  figures.p99OverP50ManyTerminals = ratio(many.p99, many.p50);
  figures.cardsPerSecond200Terminals = many.cardsPerSecond;
  // This is a difference, not a ratio, so it is negative when the LED terminal ran faster beside
  // the others.
  figures.blinkAddedMs = measured.blink.beside.p50 - measured.blink.alone.p50;
  const LatencyFigures floor = run(measured, "sql_floor");
  const double floorSideBySideP50 = run(measured, "sql_floor_side_by_side").p50;
  figures.cardLatencyRatioToFloor = ratio(basePerCard, floorSideBySideP50);
  figures.cardLatencyRatioToFloorAlone = ratio(basePerCard, floor.p50);
  // The two throughput ratios are reciprocals (here and on the line further down): floor at 300
  // cards/s and 200 terminals at 200 cards/s give 1.5 here and about 0.67 there.
  figures.throughputRatioFloorTo200Terminals = ratio(floor.cardsPerSecond, many.cardsPerSecond);
  const double lockedFloorP50 = run(measured, "sql_floor_locked_side_by_side").p50;
  figures.lockedFloorRatio = ratio(lockedFloorP50, floorSideBySideP50);
  figures.cardLatencyRatioToLockedFloor = ratio(basePerCard, lockedFloorP50);
  figures.cardLatencyRatioToFloor1Worker =
      ratio(run(measured, "one_terminal_1_worker").p50, floorSideBySideP50);
  figures.heldLockP99Ratio = ratio(measured.held.held.p99, measured.held.unhindered.p99);
  figures.throughputRatioToFloor200Terminals = ratio(many.cardsPerSecond, floor.cardsPerSecond);
  return figures;
}

// Copying to std::string makes == compare the text rather than the pointer; any comparison other
// than "<=" or "<" is judged as ">=".
bool met(const Target& target) {
  const std::string comparison = target.comparison;
  if (comparison == "<=") return target.value <= target.limit;
  if (comparison == "<") return target.value < target.limit;
  return target.value >= target.limit;
}

std::vector<Target> targetsOf(const Figures& figures, const Measurements& measured,
                              const Options& options) {
  // Each group string is what Options::runs is asked about, so a target is listed only when its
  // group name matches a group that ran.
  const std::vector<Target> allTargets = {
      {"card_latency_ratio_to_floor", figures.cardLatencyRatioToFloor, "<=", 1.3, "latency"},
      {"card_latency_ratio_to_floor_1_worker", figures.cardLatencyRatioToFloor1Worker, "<=", 1.3,
       "latency"},
      {"throughput_ratio_floor_to_200_terminals", figures.throughputRatioFloorTo200Terminals,
       "<=", 1.3, "throughput"},
      {"throughput_ratio_to_floor_200_terminals", figures.throughputRatioToFloor200Terminals,
       ">=", 1.5, "throughput"},
      {"employee_scaling_ratio", figures.employeeScalingRatio, "<=", 1.2, "latency"},
      {"history_scaling_ratio", figures.historyScalingRatio, "<=", 1.2, "latency"},
      {"p99_over_p50_200_terminals", figures.p99OverP50ManyTerminals, "<=", 3, "throughput"},
      {"idle_rss_kb_per_terminal", measured.idleKb, "<=", 20, "idle"},
      {"blink_added_ms", figures.blinkAddedMs, "<", 5, "blink"},
      {"held_lock_p99_ratio", figures.heldLockP99Ratio, "<=", 1.5, "held_lock"},
      {"hung_database_echo_p99_ms", measured.hung.echoes.p99, "<", 20, "hung_database"},
  };
  std::vector<Target> targets;
  for (const Target& target : allTargets) {
    if (options.runs(target.group)) targets.push_back(target);
  }
  return targets;
}

}  // namespace mts::bench
