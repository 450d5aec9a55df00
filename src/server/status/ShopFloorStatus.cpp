/*
 * Records what the server core reports about terminals, cards and the database, and joins that
 * record with the live connection registry into a StatusSnapshot. Each activity callback stamps
 * its event with the injected clock and updates one of these: per-terminal history, the running
 * card totals, the latency histogram or the database state. Card events are also queued in arrival
 * order, and Forget trims them from the front after each card. snapshot takes the live terminal
 * records only from the registry passed to it, so it can be called at any time between callbacks.
 */
#include "server/status/ShopFloorStatus.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace mts {
namespace {

// Seconds; wide enough to tell a quick posting from one stuck on a lock.
const std::vector<double> kLatencyBounds{0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};

void Count(CardCounts& counts, bool posted) {
  if (posted) {
    ++counts.posted;
  } else {
    ++counts.refused;
  }
}

}  // namespace

StatusTime SystemNow() {
  return std::chrono::system_clock::now();
}

StatusTime StartOfLocalDay(StatusTime moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  // The time is converted to local broken-down time, the time-of-day fields are zeroed, and mktime
  // converts it back.
  localtime_r(&seconds, &local);
  local.tm_hour = 0;
  local.tm_min = 0;
  local.tm_sec = 0;
  // -1 lets mktime decide whether daylight saving applies at midnight, which can differ from the
  // moment itself. Keeping the moment's flag could shift the result by an hour on a changeover
  // day.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

std::string KeyName(const std::string& key) {
  if (key.empty()) return "";
  const auto first = static_cast<unsigned char>(key[0]);
  switch (first) {
    case 0x0D:
      return "Enter";
    case 0x08:
      return "BS";
    case 0x1B:
      return "Esc";
    case 0x7F:
      return "Del";
    case 0x20:
      return "Espa\xE7o";
    default:
      break;
  }
  // Bytes above 0x20 are returned as that single byte, including those of 0x80 and up. Other
  // control bytes come out as their decimal value, so a tab (0x09) gives "9".
  if (first > 0x20) return std::string(1, static_cast<char>(first));
  return std::to_string(first);
}

ShopFloorStatus::ShopFloorStatus(std::string version, StatusClock clock)
    : version_(std::move(version)), clock_(std::move(clock)), startedAt_(clock_()) {
  latency_.upperBounds = kLatencyBounds;
  // There is one bucket per bound plus a last one for latencies above 10 s: 11 counts for the 10
  // bounds.
  latency_.bucketCounts.assign(kLatencyBounds.size() + 1, 0);
}

ShopFloorStatus::TerminalHistory& ShopFloorStatus::History(int terminal) {
  // operator[] creates an empty history the first time a terminal number reports anything.
  return terminals_[terminal];
}

void ShopFloorStatus::nameTerminals(std::vector<NamedTerminal> named) {
  named_ = std::move(named);
}

const NamedTerminal* ShopFloorStatus::Named(std::string_view address) const {
  for (const NamedTerminal& named : named_) {
    if (named.address == address) return &named;
  }
  return nullptr;
}

void ShopFloorStatus::terminalConnected(int terminal, const std::string& address) {
  (void)address;  // the registry holds it
  // Each connect overwrites the time, but the earlier disconnect time stays. snapshot compares the
  // two to decide whether that disconnect still applies.
  History(terminal).connectedSince = clock_();
}

void ShopFloorStatus::terminalDisconnected(int terminal) {
  History(terminal).disconnectedAt = clock_();
}

void ShopFloorStatus::keyReceived(int terminal, const std::string& key) {
  TerminalHistory& history = History(terminal);
  history.lastKey = KeyName(key);
  history.lastKeyAt = clock_();
}

void ShopFloorStatus::badgeResult(int terminal, bool accepted, const std::string& shownText) {
  const StatusTime now = clock_();
  TerminalHistory& history = History(terminal);
  // An accepted badge clears the last result; only a refusal keeps the text the terminal showed.
  history.lastResult = accepted ? std::string() : shownText;
  history.lastResultAt = now;
}

void ShopFloorStatus::cardResult(const CardResult& result) {
  const StatusTime now = clock_();
  TerminalHistory& history = History(result.terminal);
  history.lastResult = result.shownText;
  history.lastResultAt = now;

  recentCards_.push_back({now, result.terminal, result.sector, result.posted});
  // Totals are never trimmed, so they count every card since start, keyed by sector, card kind and
  // outcome.
  ++totals_[TotalKey{result.sector, result.cardKind, result.posted}];

  const double seconds = std::chrono::duration<double>(result.latency).count();
  // lower_bound finds the first bound at or above the latency. For 0.03 s that is 0.05 (index 2),
  // exactly 0.05 s lands in the same bucket, and 12 s passes every bound and lands at index 10.
  const auto bucket = std::lower_bound(kLatencyBounds.begin(), kLatencyBounds.end(), seconds);
  ++latency_.bucketCounts[static_cast<std::size_t>(bucket - kLatencyBounds.begin())];
  latency_.sumSeconds += seconds;
  ++latency_.count;
  Forget(now);
}

void ShopFloorStatus::Forget(StatusTime now) {
  // Whichever cutoff is earlier wins. At 14:00 the day start (00:00) is earlier than 13:00, so the
  // whole day is kept. At 00:30 the hour cutoff (23:30 of the previous day) is earlier, so the
  // last hour survives midnight.
  const StatusTime keepFrom = std::min(StartOfLocalDay(now), now - std::chrono::hours(1));
  while (!recentCards_.empty() && recentCards_.front().at < keepFrom) recentCards_.pop_front();
}

void ShopFloorStatus::databaseReachable() {
  database_.reachability = Reachability::Reachable;
  database_.unreachableSince.reset();
}

void ShopFloorStatus::databaseUnreachable(const std::string& detail) {
  // The time is set only on the change to unreachable, so repeated failures keep the moment of the
  // first one.
  if (database_.reachability != Reachability::Unreachable) {
    database_.reachability = Reachability::Unreachable;
    database_.unreachableSince = clock_();
  }
  RecordError(detail);
}

// A card's lost connection is not taken as the database's state: the workers
// report that themselves, and a refusal answered while they knew it out of
// reach may arrive after they found it back.
void ShopFloorStatus::databaseError(const std::string& message, bool connectionOpen) {
  (void)connectionOpen;
  // The error is counted and remembered, but the reachability state is left as it was.
  RecordError(message);
}

void ShopFloorStatus::RecordError(const std::string& message) {
  database_.lastError = message;
  database_.lastErrorAt = clock_();
  ++database_.errors;
}

void ShopFloorStatus::databaseSchema(const std::vector<std::string>& missing,
                                     const std::vector<std::string>& problems) {
  database_.missingObjects = missing;
  database_.schemaProblems = problems;
}

void ShopFloorStatus::listenerRestarted(const std::string& message, bool listening) {
  (void)listening;  // the caller reads the listener itself when it takes a snapshot
  ++listenerRestarts_;
  lastRestartAt_ = clock_();
  lastRestartReason_ = message;
}

StatusSnapshot ShopFloorStatus::snapshot(const RegConnections& registry) const {
  StatusSnapshot status;
  status.now = clock_();
  status.startedAt = startedAt_;
  status.version = version_;
  status.database = database_;
  status.latency = latency_;
  status.listenerRestarts = listenerRestarts_;
  status.lastRestartAt = lastRestartAt_;
  status.lastRestartReason = lastRestartReason_;
  for (const auto& [key, count] : totals_) {
    status.cardTotals.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), count});
  }

  // Registry terminals are pushed in number order, so terminal n sits at index n. The card counts
  // below index status.terminals by the card's terminal number on that basis.
  for (int number = 0; number < registry.Count(); ++number) {
    const TRegConnection& record = registry.TerminalAt(number);
    TerminalStatus terminal;
    terminal.number = number;
    terminal.address = registry.AddressAt(number);
    if (const NamedTerminal* named = Named(terminal.address)) {
      terminal.name = named->name;
      terminal.place = named->place;
    }
    terminal.hasLeds = record.HasLeds;
    const auto connection = record.Connection.lock();
    // An expired weak pointer and a closed connection both count as disconnected.
    terminal.connected = connection && connection->isOpen();
    // Works whether the state is a plain byte or an enumeration.
    terminal.waitingCard = static_cast<int>(record.State) == 1;
    // The employee name is shown only while the terminal is waiting for a card.
    if (terminal.waitingCard) terminal.employeeName = record.EmployeeName;
    terminal.shownResult = record.ShownResult;
    if (auto found = terminals_.find(number); found != terminals_.end()) {
      const TerminalHistory& history = found->second;
      terminal.connectedSince = history.connectedSince;
      // A close from before the latest connect says nothing about this one.
      if (!terminal.connected && history.disconnectedAt &&
          (!history.connectedSince || *history.disconnectedAt >= *history.connectedSince)) {
        terminal.disconnectedSince = history.disconnectedAt;
      }
      terminal.lastKey = history.lastKey;
      terminal.lastKeyAt = history.lastKeyAt;
      terminal.lastResult = history.lastResult;
      terminal.lastResultAt = history.lastResultAt;
    }
    status.terminals.push_back(std::move(terminal));
  }
  // Named terminals the registry has never seen are appended after the registry's entries, with no
  // number set here and no history.
  for (const NamedTerminal& named : named_) {
    if (registry.FindTerminal(named.address) >= 0) continue;
    TerminalStatus terminal;
    terminal.address = named.address;
    terminal.name = named.name;
    terminal.place = named.place;
    terminal.hasLeds = registry.IsLedTerminal(named.address);
    status.terminals.push_back(std::move(terminal));
  }

  const StatusTime dayStart = StartOfLocalDay(status.now);
  const StatusTime hourAgo = status.now - std::chrono::hours(1);
  std::map<std::string, SectorStatus> sectors;
  for (const CardEvent& card : recentCards_) {
    const bool today = card.at >= dayStart;
    const bool lastHour = card.at >= hourAgo;
    // Forget ran at the last card, but the clock may have moved on since then, so cards outside
    // both windows are skipped again here.
    if (!today && !lastHour) continue;
    SectorStatus& sector = sectors[card.sector];
    sector.sector = card.sector;
    TerminalStatus* terminal = nullptr;
    // Card terminal numbers outside the terminal list are still counted for the sector, just not
    // for a terminal.
    if (card.terminal >= 0 && card.terminal < static_cast<int>(status.terminals.size())) {
      terminal = &status.terminals[static_cast<std::size_t>(card.terminal)];
    }
    if (today) {
      Count(sector.today, card.posted);
      if (terminal) Count(terminal->today, card.posted);
    }
    if (lastHour) {
      Count(sector.lastHour, card.posted);
      if (terminal) Count(terminal->lastHour, card.posted);
    }
  }
  // std::map keeps the sectors ordered by name, so they come out sorted.
  for (auto& [name, sector] : sectors) status.sectors.push_back(std::move(sector));
  return status;
}

}  // namespace mts
