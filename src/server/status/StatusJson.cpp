/*
 * Serialises a StatusSnapshot into one JSON object with server, problems, database, terminals and
 * sectors members, built by concatenating strings from small helpers, one per kind of object. An
 * optional time is written as null when absent, otherwise as IsoLocalTime text passed through
 * JsonString. The problems list is not stored in the snapshot: it is computed from it by
 * StatusProblems during serialisation. The whole text ends with a newline.
 */
#include "server/status/StatusJson.h"

#include <cstdio>

#include "server/status/StatusProblems.h"
#include "server/status/StatusText.h"

namespace mts {
namespace {

std::string Time(const std::optional<StatusTime>& moment) {
  return moment ? JsonString(IsoLocalTime(*moment)) : "null";
}

std::string Bool(bool value) {
  return value ? "true" : "false";
}

std::string Counts(const CardCounts& counts) {
  return "{\"posted\":" + std::to_string(counts.posted) +
         ",\"refused\":" + std::to_string(counts.refused) + "}";
}

std::string Cards(const CardCounts& today, const CardCounts& lastHour) {
  return "{\"today\":" + Counts(today) + ",\"lastHour\":" + Counts(lastHour) + "}";
}

// Unknown becomes null, and so does any value the switch does not name, because the function
// returns null after the switch.
std::string Reachable(Reachability reachability) {
  switch (reachability) {
    case Reachability::Reachable:
      return "true";
    case Reachability::Unreachable:
      return "false";
    case Reachability::Unknown:
      break;
  }
  return "null";
}

std::string Server(const StatusSnapshot& status) {
  return "{\"version\":" + JsonString(status.version) + ",\"startedAt\":" + Time(status.startedAt) +
         ",\"now\":" + Time(status.now) +
         ",\"terminalPort\":" + std::to_string(status.terminalPort) +
         ",\"listening\":" + Bool(status.listening) +
         ",\"listenerRestarts\":" + std::to_string(status.listenerRestarts) +
         ",\"lastRestartAt\":" + Time(status.lastRestartAt) + ",\"lastRestartReason\":" +
         (status.lastRestartAt ? JsonString(status.lastRestartReason) : "null") + "}";
}

std::string StringArray(const std::vector<std::string>& texts) {
  std::string array = "[";
  for (const std::string& text : texts) {
    if (array.size() > 1) array += ',';
    array += JsonString(text);
  }
  array += ']';
  return array;
}

std::string Database(const DatabaseStatus& database) {
  // lastError follows the same rule: it is null until an error time has been recorded.
  return "{\"reachable\":" + Reachable(database.reachability) +
         ",\"errors\":" + std::to_string(database.errors) +
         ",\"lastError\":" + (database.lastErrorAt ? JsonString(database.lastError) : "null") +
         ",\"lastErrorAt\":" + Time(database.lastErrorAt) +
         ",\"unreachableSince\":" + Time(database.unreachableSince) +
         ",\"schemaOk\":" + (database.missingObjects.empty() ? "true" : "false") +
         ",\"missingObjects\":" + StringArray(database.missingObjects) + "}";
}

std::string Terminal(const TerminalStatus& terminal) {
  // A negative terminal number is written as null instead of a number.
  return "{\"number\":" + (terminal.number < 0 ? "null" : std::to_string(terminal.number)) +
         ",\"address\":" + JsonString(terminal.address) + ",\"name\":" + JsonString(terminal.name) +
         ",\"place\":" + JsonString(terminal.place) + ",\"leds\":" + Bool(terminal.hasLeds) +
         ",\"connected\":" + Bool(terminal.connected) +
         ",\"connectedSince\":" + Time(terminal.connectedSince) +
         ",\"disconnectedSince\":" + Time(terminal.disconnectedSince) +
         ",\"state\":" + (terminal.waitingCard ? "\"card\"" : "\"badge\"") +
         ",\"employee\":" + JsonString(terminal.employeeName) +
         ",\"lastKey\":" + JsonString(terminal.lastKey) +
         ",\"lastKeyAt\":" + Time(terminal.lastKeyAt) +
         ",\"shownResult\":" + JsonString(terminal.shownResult) +
         ",\"lastResult\":" + JsonString(terminal.lastResult) +
         ",\"lastResultAt\":" + Time(terminal.lastResultAt) +
         ",\"cards\":" + Cards(terminal.today, terminal.lastHour) + "}";
}

template <typename Item, typename Render>
std::string Array(const std::vector<Item>& items, Render render) {
  std::string out = "[";
  for (const Item& item : items) {
    // The array starts as the one-character "[", so a longer text means an item was already
    // written and needs a comma.
    if (out.size() > 1) out += ",";
    out += render(item);
  }
  return out + "]";
}

}  // namespace

// The top-level members are written in a fixed order: server, problems, database, terminals,
// sectors.
std::string StatusJson(const StatusSnapshot& status) {
  return "{\"server\":" + Server(status) + ",\"problems\":" +
         Array(StatusProblems(status),
               [](const StatusProblem& problem) {
                 return "{\"kind\":" + JsonString(problem.kind) +
                        ",\"text\":" + JsonString(problem.text) + "}";
               }) +
         ",\"database\":" + Database(status.database) +
         ",\"terminals\":" + Array(status.terminals, Terminal) + ",\"sectors\":" +
         Array(status.sectors,
               [](const SectorStatus& sector) {
                 return "{\"sector\":" + JsonString(sector.sector) +
                        ",\"cards\":" + Cards(sector.today, sector.lastHour) + "}";
               }) +
         "}\n";
}

}  // namespace mts
