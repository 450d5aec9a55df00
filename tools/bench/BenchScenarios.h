#pragma once

#include <map>
#include <string>

#include "BenchFactory.h"
#include "BenchServer.h"
#include "BlinkScenario.h"
#include "HeldLockScenario.h"
#include "HungDatabaseScenario.h"
#include "LatencyFigures.h"
#include "ProcessCpu.h"

namespace mts::bench {

// The factories and loads of one benchmark run.
struct Sizes {
  FactorySize small, manyEmployees, longHistory;
  int cards, terminals, cardsPerTerminal, idleTerminals;
  HeldLockPlan heldLock;
  HungDatabasePlan hungDatabase;
};

// The sizes of a full run, or of a quick one (a few cards, small factories).
Sizes sizesFor(bool quick);

// What the scenarios measured. A group that did not run leaves its figures
// at zero.
struct Measurements {
  // Card latencies of each run, by the name the report gives it.
  std::map<std::string, LatencyFigures> runs;
  // CPU per card, by run name.
  std::map<std::string, CpuFigures> cpu;
  HeldLockFigures held;
  HungDatabaseFigures hung;
  BlinkFigures blink;
  // Server memory growth per connected idle terminal, in KB.
  double idleKb = 0;
};

// Runs the groups of scenarios the options name, one after the other. A
// scenario that fails throws, with the server's log when a server ran.
Measurements runScenarios(const Options& options, const Sizes& sizes);

}  // namespace mts::bench
