/*
 * Writes a finished benchmark's results to standard output as a fixed-width table plus named
 * figures, and to a JSON file. Both outputs read the same Figures, Measurements and targets from
 * the figure code, and judge each target with met at the moment of writing. The console prints
 * only the targets that were missed, while the JSON lists every target with its met flag. The JSON
 * is assembled by hand with streams, so the key names written here are the report's format.
 */
#include "BenchReport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace mts::bench {
namespace {

// The widths match the header in printRuns: a left-aligned 34-character name, a 6-wide card count,
// three 9-wide millisecond columns with two decimals, and a rate with one decimal.
void printRow(const std::string& name, const LatencyFigures& f) {
  std::printf("%-34s %6d %9.2f %9.2f %9.2f %9.1f\n", name.c_str(), f.cards, f.p50, f.p99, f.max,
              f.cardsPerSecond);
}

std::string jsonFigures(const LatencyFigures& f) {
  std::ostringstream out;
  out << "{\"cards\":" << f.cards << ",\"p50_ms\":" << f.p50 << ",\"p99_ms\":" << f.p99
      << ",\"max_ms\":" << f.max << ",\"cards_per_second\":" << f.cardsPerSecond << "}";
  return out.str();
}

}  // namespace

// Because runs is a std::map, the rows come out sorted by run name rather than in the order they
// were measured.
void printRuns(const std::map<std::string, LatencyFigures>& runs) {
  std::printf("%-34s %6s %9s %9s %9s %9s\n", "run", "cards", "p50 ms", "p99 ms", "max ms",
              "cards/s");
  for (const auto& [name, figures] : runs) printRow(name, figures);
}

void printFigures(const Figures& figures, const Measurements& measured,
                  const std::vector<Target>& targets) {
  std::printf("employee_scaling_ratio %.2f\nhistory_scaling_ratio %.2f\n",
              figures.employeeScalingRatio, figures.historyScalingRatio);
  std::printf(
      "card_latency_ratio_to_floor %.2f (%.2f against the floor run alone)\n"
      "locked_floor_ratio %.2f\n"
      "card_latency_ratio_to_locked_floor %.2f\n"
      "throughput_ratio_floor_to_200_terminals %.2f\n",
      figures.cardLatencyRatioToFloor, figures.cardLatencyRatioToFloorAlone,
      figures.lockedFloorRatio, figures.cardLatencyRatioToLockedFloor,
      figures.throughputRatioFloorTo200Terminals);
  std::printf("p99_over_p50_many_terminals %.2f\nidle_rss_kb_per_terminal %.1f\n",
              figures.p99OverP50ManyTerminals, measured.idleKb);
  // The sql_floor run's program time is labelled as the floor client; every other run's program
  // time is labelled as mtserver.
  for (const auto& [name, cpu] : measured.cpu) {
    std::printf("cpu_ms_per_card %s: %.3f %s, %.3f Firebird\n", name.c_str(), cpu.programMsPerCard,
                name == "sql_floor" ? "floor client" : "mtserver", cpu.databaseMsPerCard);
  }
  std::printf("blink_added_ms %.2f (LED terminal badged in %d times)\n", figures.blinkAddedMs,
              measured.blink.badges);
  const HeldLockFigures& held = measured.held;
  const HungDatabaseFigures& hung = measured.hung;
  std::printf(
      "card_latency_ratio_to_floor_1_worker %.2f\n"
      "held_lock_p99_ratio %.2f (%.2f / %.2f ms; the held card tried %d times)\n"
      "throughput_ratio_to_floor_200_terminals %.2f\n"
      "hung_database_echo_p99_ms %.2f (%d keys not echoed while the database was stopped; card "
      "%s)\n",
      figures.cardLatencyRatioToFloor1Worker, figures.heldLockP99Ratio, held.held.p99,
      held.unhindered.p99, held.blockedAttempts, figures.throughputRatioToFloor200Terminals,
      hung.echoes.p99, hung.unechoed, hung.cardAnswered ? "answered afterwards" : "not answered");
  // %g prints limits without trailing zeros, so 1.3 shows as "1.3" and 20 as "20".
  for (const Target& target : targets) {
    if (!met(target)) {
      std::printf("target missed: %s %.2f (target %s %g)\n", target.key.c_str(), target.value,
                  target.comparison, target.limit);
    }
  }
}

void writeJson(const std::string& file, const Options& options, const Sizes& sizes,
               const Figures& figures, const Measurements& measured,
               const std::vector<Target>& targets) {
  // Works on a copy, so measured is left untouched; runs[name] inserts zeroed figures for each
  // always-reported run that is missing, so those keys always appear in the JSON.
  std::map<std::string, LatencyFigures> runs = measured.runs;
  for (const char* name : kRunsAlwaysReported) runs[name];
  const HeldLockFigures& held = measured.held;
  const HungDatabaseFigures& hung = measured.hung;
  // std::ofstream opened this way truncates any existing file.
  std::ofstream json(file);
  // Only the first key has no leading comma, and every later entry starts with ",\n  ", so the
  // object never ends in a trailing comma. Each size is written as [employees, postings].
  json << "{\n  \"quick\": " << (options.quick ? "true" : "false")
       << ",\n  \"card_latency_ratio_to_floor\": " << figures.cardLatencyRatioToFloor
       << ",\n  \"card_latency_ratio_to_floor_alone\": " << figures.cardLatencyRatioToFloorAlone
       << ",\n  \"locked_floor_ratio\": " << figures.lockedFloorRatio
       << ",\n  \"card_latency_ratio_to_locked_floor\": " << figures.cardLatencyRatioToLockedFloor
       << ",\n  \"throughput_ratio_floor_to_200_terminals\": "
       << figures.throughputRatioFloorTo200Terminals
       << ",\n  \"employee_scaling_ratio\": " << figures.employeeScalingRatio
       << ",\n  \"history_scaling_ratio\": " << figures.historyScalingRatio
       << ",\n  \"p99_over_p50_200_terminals\": " << figures.p99OverP50ManyTerminals
       << ",\n  \"cards_per_second_200_terminals\": " << figures.cardsPerSecond200Terminals
       << ",\n  \"idle_rss_kb_per_terminal\": " << measured.idleKb
       << ",\n  \"blink_added_ms\": " << figures.blinkAddedMs
       << ",\n  \"blink_led_terminal_badges\": " << measured.blink.badges
       << ",\n  \"card_latency_ratio_to_floor_1_worker\": "
       << figures.cardLatencyRatioToFloor1Worker
       << ",\n  \"held_lock_p99_ratio\": " << figures.heldLockP99Ratio
       << ",\n  \"held_lock_blocked_attempts\": " << held.blockedAttempts
       << ",\n  \"throughput_ratio_to_floor_200_terminals\": "
       << figures.throughputRatioToFloor200Terminals
       << ",\n  \"hung_database_echo_p99_ms\": " << hung.echoes.p99
       << ",\n  \"hung_database_unechoed_keys\": " << hung.unechoed
       << ",\n  \"hung_database_card_answered\": " << (hung.cardAnswered ? "true" : "false")
       << ",\n  \"terminals\": " << sizes.terminals
       << ",\n  \"idle_terminals\": " << sizes.idleTerminals << ",\n  \"sizes\": {"
       << "\"small\": [" << sizes.small.employees << ", " << sizes.small.postings << "], "
       << "\"many_employees\": [" << sizes.manyEmployees.employees << ", "
       << sizes.manyEmployees.postings << "], "
       << "\"long_history\": [" << sizes.longHistory.employees << ", " << sizes.longHistory.postings
       << "]}";
  // The run entries follow in name order, each keyed by its own run name.
  for (const auto& [name, latency] : runs) {
    json << ",\n  \"" << name << "\": " << jsonFigures(latency);
  }
  for (const auto& [name, cpu] : measured.cpu) {
    // CPU entries are keyed by the run name plus "_cpu_ms_per_card", so they never collide with
    // the run entry of the same name.
    json << ",\n  \"" << name << "_cpu_ms_per_card\": {\"program\":" << cpu.programMsPerCard
         << ",\"firebird\":" << cpu.databaseMsPerCard << "}";
  }
  json << ",\n  \"targets\": {";
  // The comma is left off only before the first target; an empty list writes "{\n  }".
  for (std::size_t t = 0; t < targets.size(); ++t) {
    json << (t == 0 ? "\n    \"" : ",\n    \"") << targets[t].key << "\": {\"target\": \""
         << targets[t].comparison << " " << targets[t].limit
         << "\", \"met\": " << (met(targets[t]) ? "true" : "false") << "}";
  }
  json << "\n  }\n}\n";
}

}  // namespace mts::bench
