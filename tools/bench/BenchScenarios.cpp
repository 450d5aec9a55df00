/*
 * Runs the benchmark's groups of scenarios in a fixed order and gathers what they measure into one
 * Measurements value. sizesFor picks the factories and loads. runScenarios, for each group the
 * options select, calls a scenario helper or starts a fresh server, and stores each run's latency
 * figures under the name the report prints. The CPU, held-lock, hung-database, blink and
 * idle-memory figures are kept beside those runs. A runtime_error from the embedded or idle run is
 * rethrown with the server's log attached.
 */
#include "BenchScenarios.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DriveTerminals.h"
#include "SideBySideScenario.h"
#include "SimulatedTerminal.h"
#include "SqlFloor.h"
#include "ThroughputScenario.h"
#include "support/PrivateFirebirdServer.h"
#include "support/TempDir.h"

namespace mts::bench {
namespace {

// Reads the VmRSS line of /proc/PID/status. stol skips the blanks after the colon and stops at the
// unit, so "VmRSS:   5120 kB" gives 5120. Returns 0 when no such line can be read.
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The SQL floor for `cards` generated cards, on a fresh copy of the base
// factory, through a private Firebird server on loopback as the server runs.
LatencyFigures floorScenario(FactorySize size, int cards, FloorMode mode) {
  size.cards = cards;
  test::TempDir folder("floor");
  const auto database = folder / "factory.fdb";
  generateFactory(database, size);
  test::PrivateFirebirdServer firebird;
  db::Connection connection(firebird.settings(database));
  std::vector<FloorCard> floorCards;
  for (int c = 0; c < cards; ++c) {
    const std::string code = postableCard(c);
    // Each code is cut at fixed offsets: its first six characters as prog, the next four as ficha.
    // Every card is posted in sector "30" by the same employee.
    floorCards.push_back({code.substr(0, 6), code.substr(6, 4), "30", kAssemblyEmployee});
  }
  return postAtFloor(connection, floorCards, mode);
}

// Server memory growth per connected idle terminal, in KB.
double idleKilobytesPerTerminal(const BenchServer& server, int terminals) {
  // The terminals stay connected until the vector is destroyed at return, so the second reading is
  // taken with all of them open. For example, 10000 KB before, 10400 after and 200 terminals give
  // 2.0 KB each.
  const long before = residentKilobytes(server.pid());
  std::vector<std::unique_ptr<SimulatedTerminal>> idle;
  for (int t = 0; t < terminals; ++t) {
    idle.push_back(std::make_unique<SimulatedTerminal>(server.port(), t, std::chrono::seconds(30)));
  }
  // Every terminal has its prompt: the server has set each one up.
  for (auto& terminal : idle) terminal->waitFor("CRACHA:");
  const long after = residentKilobytes(server.pid());
  return static_cast<double>(after - before) / terminals;
}

}  // namespace

// Fields follow the order Sizes declares them in. A quick run posts 5 cards, drives 4 terminals of
// 3 cards each and opens 20 idle terminals. A full run posts 200 cards, drives 200 terminals of 5
// cards each and opens 1000 idle terminals.
Sizes sizesFor(bool quick) {
  using std::chrono::milliseconds;
  if (quick) {
    return {{20, 100},
            {200, 100},
            {20, 2000},
            5,
            4,
            3,
            20,
            {19, 40, milliseconds(1500), milliseconds(3000), 1},
            {20, milliseconds(2000)}};
  }
  return {{100, 1000},
          {50000, 1000},
          {100, 1000000},
          200,
          200,
          5,
          1000,
          {19, 1500, milliseconds(10000), milliseconds(30000), 10},
          {20, milliseconds(10000)}};
}

Measurements runScenarios(const Options& options, const Sizes& sizes) {
  Measurements measured;
  std::map<std::string, LatencyFigures>& runs = measured.runs;
  // The factory holds terminals × cards cards, so 1 terminal with 5 cards gives 5. The server
  // lives only for this call, so no two runs share a server. Only std::runtime_error gains the
  // run's name and the server log.
  const auto scenario = [&](const std::string& name, Engine engine, FactorySize size, int terminals,
                            int cards) {
    size.cards = terminals * cards;
    BenchServer server(options, engine, size);
    try {
      runs[name] = driveTerminals(server, terminals, cards);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(name + ": " + error.what() + "\nmtserver log:\n" + server.log());
    }
  };
  // Groups run in this order whatever order --only names them in. A group that is skipped leaves
  // its run names absent from runs.
  if (options.runs("latency")) {
    const SideBySide side = sideBySideScenario(options, sizes.small, sizes.manyEmployees,
                                               sizes.longHistory, sizes.cards);
    runs["one_terminal"] = side.base;
    runs["one_terminal_1_worker"] = side.oneWorker;
    runs["many_employees"] = side.manyEmployees;
    runs["long_history"] = side.longHistory;
    runs["sql_floor_side_by_side"] = side.floor;
    runs["sql_floor_locked_side_by_side"] = side.lockedFloor;
  }
  if (options.runs("embedded")) {
    scenario("one_terminal_embedded", Engine::Embedded, sizes.small, 1, sizes.cards);
  }
  if (options.runs("throughput")) {
    const ThroughputFigures throughput =
        throughputScenario(options, sizes.small, sizes.terminals, sizes.cardsPerTerminal);
    runs["many_terminals"] = throughput.terminals;
    runs["sql_floor"] = throughput.floor;
    measured.cpu["many_terminals"] = throughput.terminalsCpu;
    measured.cpu["sql_floor"] = throughput.floorCpu;
    // The same work with a commit after every statement, as the server's reads
    // outside its recording transaction do: where the server's time goes.
    runs["sql_floor_commit_per_statement"] =
        floorScenario(sizes.small, sizes.cards, FloorMode::CommitPerStatement);
  }
  if (options.runs("held_lock")) {
    measured.held = heldLockScenario(options, sizes.small, sizes.heldLock);
    runs["held_lock_unhindered"] = measured.held.unhindered;
    runs["held_lock_during_hold"] = measured.held.held;
  }
  if (options.runs("hung_database")) {
    measured.hung = hungDatabaseScenario(options, sizes.small, sizes.hungDatabase);
    runs["hung_database_echoes"] = measured.hung.echoes;
  }
  if (options.runs("blink")) {
    measured.blink = blinkScenario(options, sizes.small, sizes.cards);
    runs["blink_alone"] = measured.blink.alone;
    runs["blink_beside_led_terminal"] = measured.blink.beside;
  }
  // The idle group starts a server of its own on the small factory.
  if (options.runs("idle")) {
    BenchServer server(options, Engine::PrivateServer, sizes.small);
    try {
      measured.idleKb = idleKilobytesPerTerminal(server, sizes.idleTerminals);
    } catch (const std::runtime_error& error) {
      throw std::runtime_error(std::string("idle terminals: ") + error.what() +
                               "\nmtserver log:\n" + server.log());
    }
  }
  return measured;
}

}  // namespace mts::bench
