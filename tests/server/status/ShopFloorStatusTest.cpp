/*
 * Exercises ShopFloorStatus, which gathers timestamped server events and, on snapshot, joins them
 * with the live terminal records held in RegConnections. The events are connects, disconnects,
 * keys, card and badge results, database reachability and errors, and listener restarts. The
 * fixture feeds it as the server core does: each connection goes into the active list, is
 * registered to get its terminal number, and only then is reported. Time comes from a ManualClock
 * read through a lambda, so tests move clock_.now forward and check the exact instants and
 * counting windows that come back. KeyName, which names a received key, has its own table test.
 */
#include "server/status/ShopFloorStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StatusTestClock.h"

namespace mts {
namespace {

using namespace std::chrono_literals;
using test::LocalMoment;
using test::ManualClock;

// Terminal connection controlled by the test: isOpen returns the public open flag, which tests
// clear to make a terminal read as disconnected without any disconnect report, and send discards
// what it is given.
class FakeConnection : public TerminalConnection {
 public:
  explicit FakeConnection(std::string address) : address_(std::move(address)) {}
  std::string remoteAddress() const override { return address_; }
  bool isOpen() const override { return open; }
  void send(std::string_view) override {}
  bool open = true;

 private:
  std::string address_;
};

class ShopFloorStatusTest : public testing::Test {
 protected:
  // Registers a connect from the address as the server core does, and reports it.
  std::shared_ptr<FakeConnection> Connect(const std::string& address) {
    // The registry gets the whole active list along with the address; a reconnect from a known
    // address gets its old number back, as the reconnect checks below show.
    auto connection = std::make_shared<FakeConnection>(address);
    active_.push_back(connection);
    const int number = registry_.RegisterTerminal(address, active_);
    // Reported after registration, so the number passed matches the registry record that the
    // snapshot joins.
    status_.terminalConnected(number, address);
    return connection;
  }

  // Builds a whole-card result whose message follows posted; latency defaults to 20 ms, which the
  // counting tests never look at.
  CardResult Card(int terminal, const std::string& sector, bool posted,
                  std::chrono::microseconds latency = 20ms) {
    return {terminal, sector,  CardKind::WholeCard,
            posted,   latency, posted ? "FICHA ATUALIZADA" : "FICHA NAO ATUALIZADA"};
  }

  StatusSnapshot Snapshot() const { return status_.snapshot(registry_); }

  ManualClock clock_;
  // The lambda reads clock_.now on every call, so advancing the clock moves every later timestamp;
  // clock_ is declared first and so exists before this member is built.
  ShopFloorStatus status_{"7.1", [this] { return clock_.now; }};
  RegConnections registry_;
  ActiveConnections active_;
};

TEST_F(ShopFloorStatusTest, TerminalsJoinTheirLiveRecordsWithWhatWasSeen) {
  // In this test only the listed address reports LEDs in the snapshot.
  registry_.SetLedTerminals({"10.0.0.2"});
  const StatusTime start = clock_.now;
  auto first = Connect("10.0.0.1");
  clock_.now += 5min;
  Connect("10.0.0.2");
  clock_.now += 1min;
  status_.keyReceived(0, "5");
  TRegConnection& second = registry_.TerminalAt(1);
  // The state is set by raw value: 1 makes the snapshot report a terminal waiting for a card that
  // shows the employee name, while 0, set further down, hides the name.
  second.State = static_cast<decltype(second.State)>(1);
  second.EmployeeName = "JOS\xC9 DA SILVA";
  second.ShownResult = "FICHA ATUALIZADA";
  status_.cardResult(Card(1, "COSTURA", true));
  // No disconnect is reported for this connection, yet the snapshot shows it as not connected
  // because it reads the open flag; its connected-since time stays at start.
  first->open = false;

  StatusSnapshot snapshot = Snapshot();
  EXPECT_EQ(snapshot.version, "7.1");
  EXPECT_EQ(snapshot.startedAt, start);
  ASSERT_EQ(snapshot.terminals.size(), 2u);
  const TerminalStatus& t0 = snapshot.terminals[0];
  EXPECT_EQ(t0.number, 0);
  EXPECT_EQ(t0.address, "10.0.0.1");
  EXPECT_FALSE(t0.hasLeds);
  EXPECT_FALSE(t0.connected);
  EXPECT_EQ(t0.connectedSince, start);
  EXPECT_EQ(t0.lastKey, "5");
  // The key came after 5 plus 1 minutes, hence start + 6min; the second terminal never got a key,
  // so its key time stays empty.
  EXPECT_EQ(t0.lastKeyAt, start + 6min);
  EXPECT_FALSE(t0.waitingCard);
  EXPECT_EQ(t0.lastResult, "");

  const TerminalStatus& t1 = snapshot.terminals[1];
  EXPECT_TRUE(t1.hasLeds);
  EXPECT_TRUE(t1.connected);
  EXPECT_EQ(t1.connectedSince, start + 5min);
  EXPECT_TRUE(t1.waitingCard);
  EXPECT_EQ(t1.employeeName, "JOS\xC9 DA SILVA");
  EXPECT_EQ(t1.shownResult, "FICHA ATUALIZADA");
  // lastResult comes from the card report and shownResult from the registry record; both happen to
  // hold the same text here.
  EXPECT_EQ(t1.lastResult, "FICHA ATUALIZADA");
  EXPECT_EQ(t1.lastResultAt, start + 6min);
  EXPECT_FALSE(t1.lastKeyAt.has_value());

  // Back at the badge prompt the employee is no longer shown, even if the
  // record still holds his name.
  second.State = static_cast<decltype(second.State)>(0);
  EXPECT_EQ(Snapshot().terminals[1].employeeName, "");

  // A reconnect keeps the number and restarts "connected since".
  clock_.now += 10min;
  Connect("10.0.0.1");
  snapshot = Snapshot();
  ASSERT_EQ(snapshot.terminals.size(), 2u);
  EXPECT_TRUE(snapshot.terminals[0].connected);
  // The clock is now 5 + 1 + 10 minutes past start, and the last key from before the reconnect is
  // kept.
  EXPECT_EQ(snapshot.terminals[0].connectedSince, start + 16min);
  EXPECT_EQ(snapshot.terminals[0].lastKey, "5");
}

TEST_F(ShopFloorStatusTest, DisconnectsAreTimedAndNamedTerminalsListedBeforeTheyConnect) {
  registry_.SetLedTerminals({"10.0.0.9"});
  // Each entry is address, name and place; names for addresses that never connected still produce
  // rows.
  status_.nameTerminals({{"10.0.0.9", "Corte 1", "Linha 1"},
                         {"10.0.0.2", "Costura 2", ""},
                         {"10.0.0.8", "Pesponto", "Linha 3"}});
  const StatusTime start = clock_.now;
  auto first = Connect("10.0.0.1");
  auto second = Connect("10.0.0.2");
  clock_.now += 5min;
  first->open = false;
  // Reported 5 minutes in, so disconnectedSince is start + 5min; the second terminal was never
  // reported and has none.
  status_.terminalDisconnected(0);
  clock_.now += 1min;

  StatusSnapshot snapshot = Snapshot();
  // Two terminals that connected, then two named ones that never did. Rows list connected
  // terminals by number first, then the never-connected named ones with number -1 in the order
  // they were named, with their LED flag already joined by address.
  ASSERT_EQ(snapshot.terminals.size(), 4u);
  struct Row {
    int number;
    const char* address;
    const char* name;
    const char* place;
    bool connected;
    std::optional<StatusTime> disconnectedSince;
    bool hasLeds;
  };
  const std::vector<Row> rows{
      {0, "10.0.0.1", "", "", false, start + 5min, false},
      {1, "10.0.0.2", "Costura 2", "", true, std::nullopt, false},
      {-1, "10.0.0.9", "Corte 1", "Linha 1", false, std::nullopt, true},
      {-1, "10.0.0.8", "Pesponto", "Linha 3", false, std::nullopt, false},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const TerminalStatus& terminal = snapshot.terminals[i];
    SCOPED_TRACE(row.address);
    EXPECT_EQ(terminal.number, row.number);
    EXPECT_EQ(terminal.address, row.address);
    EXPECT_EQ(terminal.name, row.name);
    EXPECT_EQ(terminal.place, row.place);
    EXPECT_EQ(terminal.connected, row.connected);
    EXPECT_EQ(terminal.disconnectedSince, row.disconnectedSince);
    EXPECT_EQ(terminal.hasLeds, row.hasLeds);
  }

  // The named terminal connects: it takes the next number and leaves the tail.
  Connect("10.0.0.8");
  snapshot = Snapshot();
  ASSERT_EQ(snapshot.terminals.size(), 4u);
  EXPECT_EQ(snapshot.terminals[2].address, "10.0.0.8");
  EXPECT_EQ(snapshot.terminals[2].number, 2);
  EXPECT_EQ(snapshot.terminals[2].name, "Pesponto");
  EXPECT_EQ(snapshot.terminals[3].address, "10.0.0.9");

  // Back again, the first is connected with no disconnect time; an old
  // connection of the same address closing later does not make it leave.
  clock_.now += 1min;
  // At start + 7min the address registers again and gets number 0 back; the report for number 0
  // follows a minute later.
  Connect("10.0.0.1");
  clock_.now += 1min;
  status_.terminalDisconnected(0);
  snapshot = Snapshot();
  EXPECT_TRUE(snapshot.terminals[0].connected);
  EXPECT_FALSE(snapshot.terminals[0].disconnectedSince);
  // A close that was never reported leaves the time unknown rather than that
  // of an earlier connection.
  second->open = false;
  status_.terminalDisconnected(1);
  clock_.now += 1min;
  // The report for number 1 came before this reconnect at start + 9min, and the new connection
  // then closes without any report.
  auto again = Connect("10.0.0.2");
  again->open = false;
  EXPECT_FALSE(Snapshot().terminals[1].connected);
  EXPECT_FALSE(Snapshot().terminals[1].disconnectedSince);
}

TEST(KeyNameTest, NamesTheFirstByteOfAUnit) {
  // Only the first byte counts, so a multi-byte unit takes its first byte's name. Carriage return,
  // backspace, escape, delete and space get names, bytes 0 and 1 read as the digits 0 and 1, other
  // bytes pass through unchanged, and an empty unit gives an empty name.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"5", "5"},      {"A", "A"},         {"12\r", "1"},
      {"\r", "Enter"}, {"\x08", "BS"},     {"\x1B", "Esc"},
      {"\x7F", "Del"}, {" ", "Espa\xE7o"}, {std::string(1, '\0'), "0"},
      {"\x01", "1"},   {"\xC7", "\xC7"},   {"", ""}};
  for (const auto& [unit, name] : cases) {
    SCOPED_TRACE(testing::PrintToString(unit));
    EXPECT_EQ(KeyName(unit), name);
  }
}

TEST_F(ShopFloorStatusTest, CardsCountForTodayAndTheLastHourAcrossMidnight) {
  // Both terminals must be registered so that the snapshot has rows to count cards against.
  Connect("10.0.0.1");
  Connect("10.0.0.2");
  struct Posting {
    StatusTime at;
    int terminal;
    const char* sector;
    bool posted;
  };
  // Now is 00:30 on the 6th: 23:45 on the 5th is in the last hour but not
  // today; 22:00 on the 5th is in neither and is forgotten.
  const std::vector<Posting> postings{
      {LocalMoment(2026, 3, 5, 22, 0), 0, "CORTE", true},
      {LocalMoment(2026, 3, 5, 23, 45), 0, "COSTURA", true},
      {LocalMoment(2026, 3, 5, 23, 50), 1, "COSTURA", false},
      {LocalMoment(2026, 3, 6, 0, 10), 0, "COSTURA", true},
      {LocalMoment(2026, 3, 6, 0, 20), 1, "MONTAGEM", false},
  };
  for (const Posting& posting : postings) {
    clock_.now = posting.at;
    // Each card is stamped with the clock as set just before it, so it lands at its posting's
    // moment.
    status_.cardResult(Card(posting.terminal, posting.sector, posting.posted));
  }
  clock_.now = LocalMoment(2026, 3, 6, 0, 30);
  const StatusSnapshot snapshot = Snapshot();

  auto counts = [](const CardCounts& c) { return std::pair(c.posted, c.refused); };
  // Terminal 0: the 22:00 card is in neither window, 23:45 only in the last hour (23:30 to 00:30),
  // and 00:10 in both, so today is 1 and the last hour 2. Terminal 1's refusals at 23:50 and 00:20
  // give 0/1 and 0/2 the same way.
  EXPECT_EQ(counts(snapshot.terminals[0].today), std::pair(1, 0));
  EXPECT_EQ(counts(snapshot.terminals[0].lastHour), std::pair(2, 0));
  EXPECT_EQ(counts(snapshot.terminals[1].today), std::pair(0, 1));
  EXPECT_EQ(counts(snapshot.terminals[1].lastHour), std::pair(0, 2));

  ASSERT_EQ(snapshot.sectors.size(), 2u);  // CORTE only had a card two and a half hours ago
  EXPECT_EQ(snapshot.sectors[0].sector, "COSTURA");
  // COSTURA holds 23:45 posted, 23:50 refused and 00:10 posted: only the 00:10 card is from today,
  // and all three fall in the last hour.
  EXPECT_EQ(counts(snapshot.sectors[0].today), std::pair(1, 0));
  EXPECT_EQ(counts(snapshot.sectors[0].lastHour), std::pair(2, 1));
  EXPECT_EQ(snapshot.sectors[1].sector, "MONTAGEM");
  EXPECT_EQ(counts(snapshot.sectors[1].today), std::pair(0, 1));

  // The totals since start keep every card, the old one included.
  std::uint64_t total = 0;
  // Five postings went in, so the totals add up to 5 even though one card is outside both windows.
  for (const CardTotal& card : snapshot.cardTotals) total += card.count;
  EXPECT_EQ(total, postings.size());
}

TEST_F(ShopFloorStatusTest, TotalsAndLatencyHistogramCountEveryCard) {
  Connect("10.0.0.1");
  // Totals group cards by sector, kind and outcome, so these two posted cut cards in CORTE share
  // one entry with count 2.
  status_.cardResult({0, "CORTE", CardKind::CutCard, true, 5ms, "FICHA CORTE ATUALIZADA"});
  status_.cardResult({0, "CORTE", CardKind::CutCard, true, 10ms, "FICHA CORTE ATUALIZADA"});
  // A card with no kind still counts, as its own group with an empty kind; in the expected order
  // it comes before the CORTE cut cards.
  status_.cardResult({0, "CORTE", std::nullopt, false, 30ms, "FICHA NAO ATUALIZADA"});
  status_.cardResult({0, "COSTURA", CardKind::BoxLabel, true, 20s, "TALAO ATUALIZADO"});

  const StatusSnapshot snapshot = Snapshot();
  ASSERT_EQ(snapshot.cardTotals.size(), 3u);
  EXPECT_EQ(snapshot.cardTotals[0].sector, "CORTE");
  EXPECT_EQ(snapshot.cardTotals[0].cardKind, std::nullopt);
  EXPECT_FALSE(snapshot.cardTotals[0].posted);
  EXPECT_EQ(snapshot.cardTotals[0].count, 1u);
  EXPECT_EQ(snapshot.cardTotals[1].cardKind, CardKind::CutCard);
  EXPECT_EQ(snapshot.cardTotals[1].count, 2u);
  EXPECT_EQ(snapshot.cardTotals[2].sector, "COSTURA");

  const LatencyHistogram& latency = snapshot.latency;
  // One bucket per upper bound, plus a last one for values above every bound.
  ASSERT_EQ(latency.bucketCounts.size(), latency.upperBounds.size() + 1);
  // Bounds are in seconds, so 0.01 is 10 ms; a value equal to a bound counts in that bound's
  // bucket.
  EXPECT_EQ(latency.upperBounds.front(), 0.01);
  // 5 ms and exactly 10 ms fall in the first bucket, 30 ms in the 0.05 one,
  // 20 s beyond the last bound.
  EXPECT_EQ(latency.bucketCounts[0], 2u);
  EXPECT_EQ(latency.bucketCounts[2], 1u);
  EXPECT_EQ(latency.bucketCounts.back(), 1u);
  EXPECT_EQ(latency.count, 4u);
  // The sum is 0.005 + 0.010 + 0.030 + 20 = 20.045 seconds; EXPECT_NEAR absorbs floating-point
  // rounding.
  EXPECT_NEAR(latency.sumSeconds, 20.045, 1e-9);
}

// Only what the workers learn of the database moves its state: a badge or a
// card answered (out-of-reach refusals included, answered without it) and a
// card's own lost connection leave it as it was.
TEST_F(ShopFloorStatusTest, DatabaseReachabilityFollowsOnlyTheWorkers) {
  // Each event maps to one call in the switch below, and the events of a row are replayed in the
  // order listed.
  enum Event { WorkersUp, WorkersDown, SqlError, CardLostLink, CardAnswered, BadgeAnswered };
  struct Row {
    const char* name;
    std::vector<Event> events;
    Reachability expected;
    std::uint64_t errors;
  };
  // Take the late-refusal row: WorkersDown makes it Unreachable and counts error 1, WorkersUp
  // makes it Reachable, and CardLostLink counts error 2 without moving the state. In these rows
  // databaseUnreachable and both kinds of databaseError add to the error count, while only
  // databaseReachable and databaseUnreachable change reachability.
  const std::vector<Row> rows{
      {"nothing yet", {}, Reachability::Unknown, 0},
      {"attached", {WorkersUp}, Reachability::Reachable, 0},
      {"unreachable at start", {WorkersDown}, Reachability::Unreachable, 1},
      {"an SQL error keeps the state", {WorkersUp, SqlError}, Reachability::Reachable, 1},
      {"down, then cards and badges answered without it",
       {WorkersUp, WorkersDown, CardAnswered, BadgeAnswered, CardLostLink, CardAnswered},
       Reachability::Unreachable,
       2},
      {"answers alone say nothing", {CardAnswered, BadgeAnswered}, Reachability::Unknown, 0},
      {"a late refusal after the workers found it back",
       {WorkersDown, WorkersUp, CardLostLink},
       Reachability::Reachable,
       2},
      {"answered, then down", {WorkersUp, CardAnswered, WorkersDown}, Reachability::Unreachable, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh ShopFloorStatus for each row keeps the rows from sharing state; the empty registry_
    // adds no terminals.
    ShopFloorStatus status("1", [this] { return clock_.now; });
    for (Event event : row.events) {
      switch (event) {
        case WorkersUp:
          status.databaseReachable();
          break;
        case WorkersDown:
          status.databaseUnreachable("connection lost to database");
          break;
        case SqlError:
          status.databaseError("violation of FOREIGN KEY", true);
          break;
        case CardLostLink:
          status.databaseError("The database is out of reach: connection lost", false);
          break;
        case CardAnswered:
          status.cardResult(Card(0, "CORTE", false));
          break;
        case BadgeAnswered:
          status.badgeResult(0, false, "FUNC. NAO VERIFICADO");
          break;
      }
    }
    const DatabaseStatus database = status.snapshot(registry_).database;
    EXPECT_EQ(database.reachability, row.expected);
    // unreachableSince exists exactly when the state is Unreachable, and lastErrorAt exactly when
    // at least one error was counted.
    EXPECT_EQ(database.unreachableSince.has_value(), row.expected == Reachability::Unreachable);
    EXPECT_EQ(database.errors, row.errors);
    EXPECT_EQ(database.lastErrorAt.has_value(), row.errors > 0);
  }
}

TEST_F(ShopFloorStatusTest, UnreachableSinceTheWorkersFirstFoundItOutOfReach) {
  const StatusTime lost = clock_.now;
  status_.databaseUnreachable("connection lost to database");
  clock_.now += 10min;
  // A second report of the same outage keeps the first time as unreachableSince but moves
  // lastErrorAt to now, ten minutes later.
  status_.databaseUnreachable("connection lost to database");
  EXPECT_EQ(Snapshot().database.unreachableSince, lost);
  EXPECT_EQ(Snapshot().database.lastErrorAt, clock_.now);
}

TEST_F(ShopFloorStatusTest, BadgeResultsAndListenerRestartsAreRemembered) {
  Connect("10.0.0.1");
  status_.badgeResult(0, false, "FUNC. NAO LOCALIZADO");
  EXPECT_EQ(Snapshot().terminals[0].lastResult, "FUNC. NAO LOCALIZADO");
  // A later successful badge with empty text replaces the earlier message rather than leaving it.
  status_.badgeResult(0, true, "");
  EXPECT_EQ(Snapshot().terminals[0].lastResult, "");

  clock_.now += 1h;
  // Each restart adds to the count, and the time and reason are those of the latest call.
  status_.listenerRestarted("Connection reset by peer", true);
  status_.listenerRestarted("Broken pipe", true);
  const StatusSnapshot snapshot = Snapshot();
  EXPECT_EQ(snapshot.listenerRestarts, 2u);
  EXPECT_EQ(snapshot.lastRestartAt, clock_.now);
  EXPECT_EQ(snapshot.lastRestartReason, "Broken pipe");
}

}  // namespace
}  // namespace mts
