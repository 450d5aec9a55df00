#pragma once

#include <map>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "BenchScenarios.h"
#include "BenchServer.h"

namespace mts::bench {

// The table of the runs measured: cards, p50, p99, max and cards per second.
void printRuns(const std::map<std::string, LatencyFigures>& runs);

// Each figure on a line of its own ("key value (detail)"), then each target
// missed.
void printFigures(const Figures& figures, const Measurements& measured,
                  const std::vector<Target>& targets);

// The figures, the runs, the CPU per card and the targets as one JSON object,
// to `file`.
void writeJson(const std::string& file, const Options& options, const Sizes& sizes,
               const Figures& figures, const Measurements& measured,
               const std::vector<Target>& targets);

}  // namespace mts::bench
