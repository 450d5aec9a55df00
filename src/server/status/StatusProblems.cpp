/*
 * Turns a status snapshot into a list of problems, each a kind tag and one sentence of text for
 * the status page. The closed-listener problem is added first, then the database problem, one
 * entry per schema line, the disconnected terminals, and the listener restarts. Each helper
 * returns an empty string when it has nothing to report, and the add lambda drops empty texts, so
 * a healthy snapshot yields an empty vector.
 */
#include "server/status/StatusProblems.h"

#include "server/status/StatusText.h"

namespace mts {
namespace {

// Returns an empty string when the moment is absent, so callers can append it unconditionally;
// otherwise a fixed word followed by the TimeSince text, e.g. 90 s before now gives "1 min" after
// that word.
std::string Ago(const std::optional<StatusTime>& moment, StatusTime now) {
  return moment ? " h\xE1 " + TimeSince(*moment, now) : "";
}

// Ends the text with a full stop unless it has one (an error message may).
std::string Sentence(std::string text) {
  if (text.empty() || text.back() != '.') text += '.';
  return text;
}

// Empty when the database is reachable. Otherwise the text says it is unreachable or has not
// answered yet.
std::string Database(const StatusSnapshot& status) {
  const DatabaseStatus& database = status.database;
  std::string text;
  if (database.reachability == Reachability::Unreachable) {
    // Prefers the time it became unreachable and falls back to the last error time; if neither is
    // set, Ago adds nothing.
    text = "Banco de dados inacess\xEDvel" +
           Ago(database.unreachableSince ? database.unreachableSince : database.lastErrorAt,
               status.now);
  } else if (database.reachability == Reachability::Unknown) {
    text =
        "Banco de dados ainda n\xE3o respondeu desde o in\xED"
        "cio";
  } else {
    return "";
  }
  // The last error is appended in both branches whenever an error time is recorded. Sentence then
  // adds a full stop only if the error text lacks one.
  if (database.lastErrorAt) text += ": " + database.lastError;
  return Sentence(text);
}

// Builds a count followed by each disconnected terminal, e.g. "2 terminais desconectados: X ...; Y
// nunca conectou.". The first entry gets ": " and the later ones "; ".
std::string Terminals(const StatusSnapshot& status) {
  std::string list;
  int count = 0;
  for (const TerminalStatus& terminal : status.terminals) {
    if (terminal.connected) continue;
    list += (count++ == 0 ? ": " : "; ") + TerminalTitle(terminal);
    // A negative number marks a named terminal that never connected, so there is no disconnect
    // time to show.
    if (terminal.number < 0) {
      list += " nunca conectou";
    } else {
      list += Ago(terminal.disconnectedSince, status.now);
    }
  }
  if (count == 0) return "";
  const std::string what =
      count == 1 ? "1 terminal desconectado" : std::to_string(count) + " terminais desconectados";
  return Sentence(what + list);
}

// Stays silent until the listener has restarted at least once.
std::string Restarts(const StatusSnapshot& status) {
  if (status.listenerRestarts == 0) return "";
  std::string text =
      "Conex\xE3o de terminais reiniciada " + std::to_string(status.listenerRestarts) + " vez(es)";
  // The time and reason are appended only when the time of the last restart is known.
  if (status.lastRestartAt) {
    text +=
        ", a \xFAltima" + Ago(status.lastRestartAt, status.now) + ": " + status.lastRestartReason;
  }
  return Sentence(text);
}

}  // namespace

// A named terminal shows as "name (address)"; an unnamed one shows its address alone.
std::string TerminalTitle(const TerminalStatus& terminal) {
  if (terminal.name.empty()) return terminal.address;
  return terminal.name + " (" + terminal.address + ")";
}

// The kind strings are the fixed tags "listener", "database", "schema", "terminals" and
// "restarts". Every kind except schema contributes at most one entry.
std::vector<StatusProblem> StatusProblems(const StatusSnapshot& status) {
  std::vector<StatusProblem> problems;
  auto add = [&](const char* kind, std::string text) {
    if (!text.empty()) problems.push_back({kind, std::move(text)});
  };
  if (!status.listening) {
    add("listener", "Porta de terminais " + std::to_string(status.terminalPort) +
                        " fechada: nenhum terminal consegue conectar.");
  }
  add("database", Database(status));
  // Each schema line becomes its own problem, unfiltered except that empty lines are dropped by
  // add.
  for (const std::string& line : status.database.schemaProblems) add("schema", line);
  add("terminals", Terminals(status));
  add("restarts", Restarts(status));
  return problems;
}

}  // namespace mts
