// mtbench: the load benchmark. Builds factories of chosen sizes, runs the real
// mtserver --headless on each (through a private Firebird server on loopback,
// or the embedded engine) and drives simulated terminals over TCP in a closed
// loop; prints a table and, with --json FILE, writes the figures.
//
//   mtbench --mtserver PATH [--quick] [--json FILE] [--only GROUP[,GROUP...]]
//           [--workers N]
//
// --only runs some groups of scenarios (latency, embedded, throughput,
// held_lock, hung_database, blink, idle); targets whose figures were not
// measured are left out of the report. --workers sets the database workers of
// the many-terminal server (the default is the server's own).
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "BenchReport.h"
#include "BenchScenarios.h"
#include "BenchServer.h"

namespace mts::bench {
namespace {

constexpr rlim_t kDescriptorsWanted = 4096;

// The scenarios, then the table of their runs, the figures worked out of them
// and, with --json, all of it in a file.
int run(const Options& options) {
  const Sizes sizes = sizesFor(options.quick);
  const Measurements measured = runScenarios(options, sizes);
  printRuns(measured.runs);
  const Figures figures = figuresOf(measured);
  const std::vector<Target> targets = targetsOf(figures, measured, options);
  printFigures(figures, measured, targets);
  if (!options.json.empty()) writeJson(options.json, options, sizes, figures, measured, targets);
  return 0;
}

const std::vector<std::string> kGroups = {"latency",       "embedded", "throughput", "held_lock",
                                          "hung_database", "blink",    "idle"};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      options.quick = true;
    } else if (arg == "--json" && i + 1 < argc) {
      options.json = argv[++i];
    } else if (arg == "--only" && i + 1 < argc) {
      std::istringstream groups(argv[++i]);
      for (std::string group; std::getline(groups, group, ',');) {
        if (std::find(kGroups.begin(), kGroups.end(), group) == kGroups.end()) return std::nullopt;
        options.only.insert(group);
      }
    } else if (arg == "--workers" && i + 1 < argc) {
      options.workers = std::atoi(argv[++i]);
      if (options.workers < 1) return std::nullopt;
    } else if (arg == "--mtserver" && i + 1 < argc) {
      options.mtserver = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (options.mtserver.empty()) return std::nullopt;
  return options;
}

}  // namespace

void raiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t wanted = std::min(limit.rlim_max, kDescriptorsWanted);
  if (limit.rlim_cur >= wanted) return;
  limit.rlim_cur = wanted;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) std::perror("mtbench: setrlimit");
}

}  // namespace mts::bench

int main(int argc, char** argv) {
  mts::bench::raiseDescriptorLimit();
  const auto options = mts::bench::parse(argc, argv);
  if (!options) {
    std::cerr << "usage: mtbench --mtserver PATH [--quick] [--json FILE] [--only GROUP,...] "
                 "[--workers N]\n"
                 "groups: latency, embedded, throughput, held_lock, hung_database, blink, idle\n";
    return 2;
  }
  try {
    return mts::bench::run(*options);
  } catch (const std::exception& error) {
    std::cerr << "mtbench: " << error.what() << '\n';
    return 1;
  }
}
