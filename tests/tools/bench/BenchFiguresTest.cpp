/*
 * Checks the figure arithmetic and the target list on hand-built measurements, so the ratios can
 * be traced by hand without running any benchmark, and checks met exactly at and just past each
 * comparison's limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BenchFigures.h"

namespace mts::bench {
namespace {

// Only p50 is set, which is all these latency ratios read.
LatencyFigures AtP50(double p50) {
  LatencyFigures figures;
  figures.p50 = p50;
  return figures;
}

// A latency run alone: the figures of the other groups have nothing to divide
// by and read 0 instead of infinity, and only the latency targets are listed.
TEST(BenchFiguresTest, FiguresOfRunsNotMeasuredAreZeroAndTheirTargetsLeftOut) {
  Measurements measured;
  measured.runs["one_terminal"] = AtP50(10);
  measured.runs["many_employees"] = AtP50(11);
  measured.runs["sql_floor_side_by_side"] = AtP50(8);
  measured.runs["sql_floor_locked_side_by_side"] = AtP50(9);
  measured.runs["one_terminal_1_worker"] = AtP50(12);

  // With one_terminal at 10 and the side-by-side floor at 8: 10/8 = 1.25, many_employees 11/10 =
  // 1.1, locked floor 9/8, one worker 12/8 = 1.5.
  const Figures figures = figuresOf(measured);
  EXPECT_DOUBLE_EQ(figures.cardLatencyRatioToFloor, 1.25);
  EXPECT_DOUBLE_EQ(figures.employeeScalingRatio, 1.1);
  EXPECT_DOUBLE_EQ(figures.lockedFloorRatio, 9.0 / 8);
  EXPECT_DOUBLE_EQ(figures.cardLatencyRatioToFloor1Worker, 1.5);
  // long_history was not measured, so its p50 reads 0 and 0/10 gives 0; the rest below have a
  // missing divisor, which ratio turns into 0.
  EXPECT_EQ(figures.historyScalingRatio, 0);
  EXPECT_EQ(figures.cardLatencyRatioToFloorAlone, 0);
  EXPECT_EQ(figures.p99OverP50ManyTerminals, 0);
  EXPECT_EQ(figures.throughputRatioToFloor200Terminals, 0);
  EXPECT_EQ(figures.heldLockP99Ratio, 0);

  Options options;
  // Only the latency group is asked for, so the four latency targets come back in the order
  // targetsOf declares them, history_scaling_ratio included even though its value is 0.
  options.only = {"latency"};
  std::vector<std::string> keys;
  for (const Target& target : targetsOf(figures, measured, options)) keys.push_back(target.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"card_latency_ratio_to_floor",
                                            "card_latency_ratio_to_floor_1_worker",
                                            "employee_scaling_ratio", "history_scaling_ratio"}));
}

TEST(BenchFiguresTest, ATargetIsMetOnItsLimitUnlessItsComparisonIsStrict) {
  struct Case {
    const char* comparison;
    double value;
    double limit;
    bool met;
  };
  // Each comparison is tried exactly on its limit and just past it.
  for (const Case& c : std::vector<Case>{{"<=", 1.3, 1.3, true},
                                         {"<=", 1.31, 1.3, false},
                                         {"<", 5, 5, false},
                                         {"<", 4.9, 5, true},
                                         {">=", 1.5, 1.5, true},
                                         {">=", 1.49, 1.5, false}}) {
    // The target is built positionally as key, value, comparison, limit, group.
    EXPECT_EQ(met({"key", c.value, c.comparison, c.limit, "group"}), c.met)
        << c.value << " " << c.comparison << " " << c.limit;
  }
}

}  // namespace
}  // namespace mts::bench
