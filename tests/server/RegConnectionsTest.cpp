/*
 * The tests drive RegConnections through ClientConnect with recording fake connections. They check
 * that each distinct address gets a terminal number in order of first connect, and that a
 * reconnect reuses the same record and resets it. They also check that screen output reaches only
 * the newest open connection of an address. The fixture keeps the registry, a TerminalScreen on a
 * manual timer whose log lines it collects, and the list of active connections for the whole test.
 * Connect has to add a connection to that list before ClientConnect runs, because registration
 * looks the address up there. Parameterised cases check that LED terminals match on the exact
 * address text only.
 */
#include "server/RegConnections.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/ClientConnect.h"
#include "server/TerminalScreen.h"
#include "support/ServerFakes.h"

namespace mts {
namespace {

using test::MakeConnection;
using test::ManualTimer;
using test::RecordingConnection;
using Writes = std::vector<std::string>;

// Badge prompt as separate writes, in the order ClientConnect sends them. A connection's recorded
// write list is compared element by element, so splitting or joining writes would fail these tests
// even if the bytes were the same.
const Writes kBadgePromptVt{"\x1B[H\x1B[J", "\x1B[01;01H", "\x1B[01;01H", "CRACHA:"};
// Writes that ShowResult makes for "OK": a move to the result row, 20 spaces that blank it, the
// move repeated twice, then the text.
const Writes kResultVt{"\x1B[04;01H", std::string(20, ' '), "\x1B[04;01H", "\x1B[04;01H", "OK"};

// A listening socket's view: connections come and go, the registry and the
// screen live for the whole run.
class RegistryTest : public testing::Test {
 protected:
  // The connection is pushed onto active first so that the registry can find it as the newest
  // connection for its address. The ConnectedTerminal that ClientConnect returns is kept in last
  // for the assertions that follow.
  std::shared_ptr<RecordingConnection> Connect(const std::string& address) {
    auto connection = MakeConnection(address);
    active.push_back(connection);
    last = ClientConnect(registry, screen, connection, active);
    return connection;
  }

  // The connection is closed and dropped from the active list the way a listener would when a
  // socket goes. The registry record is not removed.
  void Disconnect(const std::shared_ptr<RecordingConnection>& connection) {
    connection->close();
    std::erase(active, connection);
  }

  // Only for registered addresses: FindTerminal gives -1 for an unknown one, and TerminalAt throws
  // out_of_range on -1.
  TRegConnection& Record(const std::string& address) {
    return registry.TerminalAt(registry.FindTerminal(address));
  }

  // timer must be declared before screen, because screen's initializer takes it and members are
  // built in declaration order.
  ManualTimer timer;
  std::vector<std::string> log;
  // Every line the screen logs is appended to log, so tests can check, for example, the socket
  // index that ShowResult reports.
  TerminalScreen screen{{}, timer, [this](const std::string& line) { log.push_back(line); }};
  RegConnections registry;
  ActiveConnections active;
  // Holds what the latest Connect returned.
  ConnectedTerminal last;
};

// Numbering starts at 0 and follows first connects. TerminalAt checks both ends of its range: -1
// and 2 throw when two terminals exist.
TEST_F(RegistryTest, AddressesAreNumberedInOrderOfFirstConnect) {
  Connect("192.168.0.21");
  EXPECT_EQ(last.TerminalNumber, 0);
  EXPECT_EQ(last.ListEntry, "0 - 192.168.0.21");
  EXPECT_TRUE(last.IsNewTerminal);

  Connect("192.168.0.22");
  EXPECT_EQ(last.TerminalNumber, 1);
  EXPECT_EQ(last.ListEntry, "1 - 192.168.0.22");
  EXPECT_TRUE(last.IsNewTerminal);

  EXPECT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.FindTerminal("192.168.0.22"), 1);
  EXPECT_EQ(registry.FindTerminal("192.168.0.23"), -1);
  EXPECT_EQ(registry.AddressAt(0), "192.168.0.21");
  EXPECT_EQ(registry.TerminalAt(1).TerminalNumber, 1);
  EXPECT_THROW(registry.TerminalAt(2), std::out_of_range);
  EXPECT_THROW(registry.TerminalAt(-1), std::out_of_range);
}

TEST_F(RegistryTest, ConnectShowsTheBadgePrompt) {
  auto connection = Connect("192.168.0.21");
  EXPECT_EQ(connection->writes, kBadgePromptVt);
  EXPECT_TRUE(log.empty());
}

// The record is first filled as if an employee were midway through a card. Reconnecting from the
// same address must keep number 1 and the same object, and must clear all of that.
TEST_F(RegistryTest, ReconnectKeepsTheNumberAndForgetsTheEmployee) {
  Connect("10.0.0.1");
  auto first = Connect("10.0.0.2");
  TRegConnection& record = Record("10.0.0.2");
  record.State = TerminalState::WaitingCard;
  record.EmployeeCode = "15";
  record.EmployeeName = "ANA";
  record.EmployeeSector = "3";
  record.Input = "12";
  record.CardKind = CardKind::WholeCard;

  Disconnect(first);
  auto second = Connect("10.0.0.2");

  EXPECT_EQ(last.TerminalNumber, 1);
  EXPECT_EQ(last.ListEntry, "1 - 10.0.0.2");
  EXPECT_FALSE(last.IsNewTerminal);
  EXPECT_EQ(registry.Count(), 2);
  // The same record, refreshed and reset.
  EXPECT_EQ(&Record("10.0.0.2"), &record);
  EXPECT_EQ(record.SocketIndex, 1);
  EXPECT_EQ(record.State, TerminalState::WaitingBadge);
  EXPECT_EQ(record.EmployeeCode, "");
  EXPECT_EQ(record.EmployeeName, "");
  EXPECT_EQ(record.Input, "");
  EXPECT_EQ(record.CardKind, std::nullopt);
  EXPECT_EQ(second->writes, kBadgePromptVt);
  // The closed connection got only the prompt from its own connect. The reconnect prompt went to
  // second alone.
  EXPECT_EQ(first->writes, kBadgePromptVt);  // only its own first prompt
}

TEST_F(RegistryTest, TwoConnectionsFromOneAddressShareOneRecordAndOutputGoesToTheNewest) {
  Connect("10.0.0.9");
  auto older = Connect("10.0.0.5");
  auto newer = Connect("10.0.0.5");

  EXPECT_EQ(registry.Count(), 2);
  TRegConnection& record = Record("10.0.0.5");
  EXPECT_EQ(record.SocketIndex, 2);

  older->writes.clear();
  newer->writes.clear();
  screen.ShowResult(record, "OK");
  EXPECT_TRUE(older->writes.empty());
  EXPECT_EQ(newer->writes, kResultVt);
  // The log line carries the socket index 2, not the terminal number 1.
  EXPECT_EQ(log, (std::vector<std::string>{"Indice Terminal: 2 Msg: OK"}));
}

// closed is put into active after open, at index 1. The registry passes over it because it is
// closed, and takes index 0.
TEST_F(RegistryTest, AClosedConnectionStillListedIsNotTakenAsTheNewest) {
  auto open = Connect("10.0.0.5");
  auto closed = MakeConnection("10.0.0.5");
  closed->close();
  active.push_back(closed);

  registry.RegisterTerminal("10.0.0.5", active);

  EXPECT_EQ(Record("10.0.0.5").SocketIndex, 0);
  EXPECT_EQ(Record("10.0.0.5").Connection.lock(), open);
}

// Writes to a connection that is closed but still referenced are dropped. So are writes after the
// last shared_ptr is gone and the record's weak reference has expired; the test expects those
// calls to return normally.
TEST_F(RegistryTest, OutputForAClosedConnectionIsDroppedUntilTheTerminalReconnects) {
  auto connection = Connect("10.0.0.5");
  TRegConnection& record = Record("10.0.0.5");
  connection->writes.clear();

  connection->close();
  screen.ShowResult(record, "OK");
  screen.GreenLed(record, LedMode::Blink);
  EXPECT_TRUE(connection->writes.empty());

  Disconnect(connection);
  connection.reset();
  screen.ShowResult(record, "OK");  // the record's reference has expired

  auto again = Connect("10.0.0.5");
  again->writes.clear();
  screen.ShowResult(record, "OK");
  EXPECT_EQ(again->writes, kResultVt);
}

// Removing a shifts b from socket index 1 to 0 in the active list. Output for b's record must
// still reach b.
TEST_F(RegistryTest, OutputStillReachesATerminalAfterALowerListedOneDisconnects) {
  auto a = Connect("10.0.0.1");
  auto b = Connect("10.0.0.2");
  Disconnect(a);
  a.reset();
  b->writes.clear();

  screen.ShowResult(Record("10.0.0.2"), "OK");

  EXPECT_EQ(b->writes, kResultVt);
}

// A connecting socket that is not in active leaves SocketIndex at -1, yet it is the one that
// receives the prompt.
TEST_F(RegistryTest, WithoutAMatchingActiveConnectionTheConnectingOneGetsThePrompt) {
  auto outside = MakeConnection("10.0.0.7");  // never put in the active list

  last = ClientConnect(registry, screen, outside, active);

  EXPECT_EQ(Record("10.0.0.7").SocketIndex, -1);
  EXPECT_EQ(outside->writes, kBadgePromptVt);
}

// 198 further connects make the registry grow. A reference taken before that must still reach the
// same record, so records have to keep stable addresses.
TEST_F(RegistryTest, RecordsStayInPlaceWhileTheRegistryGrows) {
  // A blink keeps a reference to its record while other terminals connect.
  Connect("10.0.0.1");
  TRegConnection& first = registry.TerminalAt(0);
  for (int i = 2; i < 200; ++i) Connect("10.0.1." + std::to_string(i));
  first.Input = "still here";
  EXPECT_EQ(registry.TerminalAt(0).Input, "still here");
}

// A blink with a continuation is started on the record. Then 98 other terminals connect and the
// terminal itself reconnects, which resets the record. Running the timer afterwards must not write
// to either connection or run the continuation.
TEST_F(RegistryTest, BlinkEndsQuietlyWhenItsTerminalReconnectsWhileOthersArrive) {
  auto connection = Connect("10.0.0.1");
  TRegConnection& record = Record("10.0.0.1");
  bool continued = false;
  connection->writes.clear();

  screen.BlinkLed(record, Led::Red, 1, 50, [&] { continued = true; });
  for (int i = 2; i < 100; ++i) Connect("10.0.2." + std::to_string(i));
  Disconnect(connection);
  auto reconnected = Connect("10.0.0.1");
  timer.runAll();

  // The old connection only holds the writes that the blink made at once, before any timer ran.
  EXPECT_EQ(connection->writes, (Writes{"\x1B[lrl", "\x1B[01;01H"}));
  EXPECT_EQ(reconnected->writes, kBadgePromptVt);
  EXPECT_FALSE(continued);
  EXPECT_EQ(record.State, TerminalState::WaitingBadge);
}

struct LedCase {
  std::string address;
  bool hasLeds;
};

// Gives each parameter a readable name in gtest output.
void PrintTo(const LedCase& c, std::ostream* os) {
  *os << "address \"" << c.address << "\"";
}

class LedTerminalTest : public testing::TestWithParam<LedCase> {};

TEST_P(LedTerminalTest, OnlyAnExactAddressHasLeds) {
  RegConnections registry;
  registry.SetLedTerminals({"192.168.0.10", "10.0.0.5"});
  EXPECT_EQ(registry.IsLedTerminal(GetParam().address), GetParam().hasLeds);

  auto connection = MakeConnection(GetParam().address);
  // RegisterTerminal copies the LED match into the record's HasLeds, and it returns the terminal
  // number used to read the record back.
  const int number = registry.RegisterTerminal(GetParam().address, {connection});
  EXPECT_EQ(registry.TerminalAt(number).HasLeds, GetParam().hasLeds);
}

INSTANTIATE_TEST_SUITE_P(Addresses, LedTerminalTest,
                         testing::Values(LedCase{"192.168.0.10", true}, LedCase{"10.0.0.5", true},
                                         LedCase{"192.168.0.010", false},
                                         LedCase{"10.0.0.05", false}, LedCase{"10.0.0.50", false},
                                         LedCase{"", false}));

// HasLeds is set only at registration. A changed list reaches an existing record when
// RegisterTerminal runs again for that address, which reuses number 0.
TEST(LedTerminalListTest, EmptyListHasNoLedTerminalAndAChangeAppliesAtTheNextConnect) {
  RegConnections registry;
  EXPECT_FALSE(registry.IsLedTerminal("10.0.0.5"));

  auto connection = MakeConnection("10.0.0.5");
  registry.RegisterTerminal("10.0.0.5", {connection});
  EXPECT_FALSE(registry.TerminalAt(0).HasLeds);

  registry.SetLedTerminals({"10.0.0.5"});
  registry.RegisterTerminal("10.0.0.5", {connection});
  EXPECT_TRUE(registry.TerminalAt(0).HasLeds);
}

}  // namespace
}  // namespace mts
