/*
 * Tests TerminalScreen in both terminal dialects by checking the exact commands it writes to a
 * recording connection. The fixture shares one Journal between the ManualTimer and the connection,
 * so writes and "<pause N>" entries show up in the order they happened. Blink steps wait in the
 * timer until the test runs them, which lets a test change the connection or destroy the screen
 * between steps. Other suites check that prompts reset the terminal record, how result text is
 * trimmed and logged, and which success text each card kind gets.
 */
#include "server/TerminalScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/ServerFakes.h"

namespace mts {
namespace {

using test::Journal;
using test::MakeConnection;
using test::ManualTimer;
using test::RecordingConnection;
using Writes = std::vector<std::string>;

// The LED commands are written as they stand in both dialects, without being wrapped by the
// dialect's write, so the expectations use them directly.
const std::string kRedOn = "\x1B[lrl";
const std::string kRedOff = "\x1B[lrb";
const std::string kGreenOn = "\x1B[lgl";
const std::string kGreenOff = "\x1B[lgb";

// The literal commands of one dialect that the screen operations are built of.
struct DialectBytes {
  const char* name;
  // Copied into ProtocolStxEtx so the screen under test speaks the dialect whose bytes this entry
  // expects.
  bool stxEtx;
  std::string clear;
  std::string home;    // row 0, column 0
  std::string row1;    // row 1, column 0
  // VT100 counts rows and columns from 1, so row 1, column 6 is sent as 02;07, while the StxEtx
  // form carries 01 and 06 as they are.
  std::string row1c6;  // row 1, column 6
  std::string row3;    // row 3, column 0
  // Wraps text the way the dialect sends it: unchanged for Vt100, and between STX "D" and ETX for
  // StxEtx.
  std::string (*write)(const std::string& text);
};

const DialectBytes kVt100{
    "Vt100",       false,         "\x1B[H\x1B[J", "\x1B[01;01H",
    "\x1B[02;01H", "\x1B[02;07H", "\x1B[04;01H",  [](const std::string& t) { return t; }};
const DialectBytes kStxEtx{"StxEtx",
                           true,
                           "\x02L\x03",
                           "\x02"
                           "C0000\x03",
                           "\x02"
                           "C0100\x03",
                           "\x02"
                           "C0106\x03",
                           "\x02"
                           "C0300\x03",
                           [](const std::string& t) {
                             return "\x02"
                                    "D" +
                                    t + "\x03";
                           }};

// Lets gtest name a failing case by its dialect instead of dumping escape bytes.
void PrintTo(const DialectBytes& d, std::ostream* os) {
  *os << d.name;
}

class TerminalScreenTest : public testing::TestWithParam<DialectBytes> {
 protected:
  // The body runs after every member is built, so the timer and log the screen captures already
  // exist. SocketIndex 4 shows up in the logged result line, and TerminalNumber is checked to
  // survive the badge prompt.
  TerminalScreenTest() {
    TerminalSettings settings;
    settings.ProtocolStxEtx = GetParam().stxEtx;
    screen = std::make_unique<TerminalScreen>(
        settings, timer, [this](const std::string& line) { log.push_back(line); });
    terminal.Connection = connection;
    terminal.SocketIndex = 4;
    terminal.TerminalNumber = 2;
  }

  const DialectBytes& d() const { return GetParam(); }
  // Twenty blanks in the dialect's write form, which ClearLine and ShowResult send to wipe a row.
  std::string Blanks() const { return d().write(std::string(20, ' ')); }

  Journal journal;
  // Pauses go into the same journal as the connection's writes, which is what the blink tests
  // compare against.
  ManualTimer timer{&journal};
  std::vector<std::string> log;
  std::unique_ptr<TerminalScreen> screen;
  // The terminal record gets this connection in the constructor, so resetting it here expires the
  // record's reference.
  std::shared_ptr<RecordingConnection> connection = MakeConnection("10.1.1.5", &journal);
  TRegConnection terminal;
};

// The name generator gives the test suffixes Vt100 and StxEtx.
INSTANTIATE_TEST_SUITE_P(BothDialects, TerminalScreenTest, testing::Values(kVt100, kStxEtx),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalScreenTest, ClearScreenIsFollowedByCursorHome) {
  screen->ClearScreen(terminal);
  EXPECT_EQ(connection->writes, (Writes{d().clear, d().home}));
}

TEST_P(TerminalScreenTest, ClearLineBlanksTwentyColumnsThroughWriteText) {
  screen->Settings().WideKeyboard = true;  // the blanks are 20 whatever the keyboard
  screen->ClearLine(terminal, 3);
  // The row is addressed twice so that the cursor goes back to column 0 after the blanks.
  EXPECT_EQ(connection->writes, (Writes{d().row3, Blanks(), d().row3}));
}

// On the narrow keyboard WriteText cuts 25 characters to 20, and on the wide one it sends all 25.
// WriteLongText cuts 100 to 80 on both keyboards.
TEST_P(TerminalScreenTest, WriteTextCutsByKeyboardTypeAndLongTextAt80) {
  const std::string text25(25, 'K');
  const std::string text100(100, 'L');
  screen->WriteText(terminal, text25);
  screen->WriteLongText(terminal, text100);
  screen->Settings().WideKeyboard = true;
  screen->WriteText(terminal, text25);
  screen->WriteLongText(terminal, text100);

  const std::string long80 = d().write(std::string(80, 'L'));
  EXPECT_EQ(connection->writes,
            (Writes{d().write(std::string(20, 'K')), long80, d().write(text25), long80}));
}

TEST_P(TerminalScreenTest, LedCommandsAreTheSameInBothDialectsAndEndWithCursorHome) {
  screen->RedLed(terminal, LedMode::On);
  screen->RedLed(terminal, LedMode::Off);
  screen->GreenLed(terminal, LedMode::On);
  screen->GreenLed(terminal, LedMode::Off);
  // An unknown mode writes nothing. The zero pending count also shows that On and Off queued no
  // pause.
  screen->RedLed(terminal, static_cast<LedMode>(7));  // unknown mode: nothing
  EXPECT_EQ(connection->writes,
            (Writes{kRedOn, d().home, kRedOff, d().home, kGreenOn, d().home, kGreenOff, d().home}));
  EXPECT_EQ(timer.pendingCount(), 0u);
}

// Each repeat is On, home, pause, Off, home, pause, so two red repeats make the twelve entries
// expected below.
TEST_P(TerminalScreenTest, BlinkUsesTheLedSettingsAndPausesAfterEachCommand) {
  screen->Settings().GreenLedRepeats = 1;
  screen->Settings().GreenLedTime = 300;
  screen->Settings().RedLedRepeats = 2;
  screen->Settings().RedLedTime = 150;

  screen->GreenLed(terminal, LedMode::Blink);
  // Only the first step is sent: the rest waits for the event loop.
  EXPECT_EQ(journal, (Journal{kGreenOn, d().home, "<pause 300>"}));
  timer.runAll();
  EXPECT_EQ(journal,
            (Journal{kGreenOn, d().home, "<pause 300>", kGreenOff, d().home, "<pause 300>"}));

  journal.clear();
  screen->RedLed(terminal, LedMode::Blink);
  timer.runAll();
  EXPECT_EQ(journal, (Journal{kRedOn, d().home, "<pause 150>", kRedOff, d().home, "<pause 150>",
                              kRedOn, d().home, "<pause 150>", kRedOff, d().home, "<pause 150>"}));
}

TEST_P(TerminalScreenTest, BlinkGoesOnWithItsContinuationOnlyAfterItsLastPause) {
  int continued = 0;
  // Two blinks of 100 make four pauses, and the continuation must run only after the fourth.
  screen->BlinkLed(terminal, Led::Green, 2, 100, [&] { ++continued; });
  while (timer.pendingCount() > 0) {
    EXPECT_EQ(continued, 0);
    timer.runNext();
  }
  EXPECT_EQ(continued, 1);
  EXPECT_EQ(timer.delays, (std::vector<int>{100, 100, 100, 100}));
}

// With no blink to do, each continuation is called right away, before BlinkLed returns.
TEST_P(TerminalScreenTest, BlinkOfZeroOrNegativeTimesSendsNothingAndContinuesAtOnce) {
  int continued = 0;
  screen->BlinkLed(terminal, Led::Green, 0, 300, [&] { ++continued; });
  screen->BlinkLed(terminal, Led::Red, -2, 300, [&] { ++continued; });
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(continued, 2);
}

// One blink makes two pauses, and the negative time becomes 0 for both. No continuation is passed
// here.
TEST_P(TerminalScreenTest, BlinkWithNegativeTimePausesForZero) {
  screen->BlinkLed(terminal, Led::Green, 1, -50);
  timer.runAll();
  EXPECT_EQ(timer.delays, (std::vector<int>{0, 0}));
}

// Covers three ways the blink's connection can go away while a step waits: replaced by a new one,
// only closed, or closed and then released.
TEST_P(TerminalScreenTest, BlinkStopsWhenItsConnectionIsReplacedOrClosedDuringAPause) {
  enum class During { Reconnect, Disconnect, Release };
  for (During during : {During::Reconnect, During::Disconnect, During::Release}) {
    // Marks which of the three cases a failure belongs to.
    SCOPED_TRACE(static_cast<int>(during));
    auto first = MakeConnection("10.1.1.5");
    terminal.Connection = first;
    std::shared_ptr<RecordingConnection> reconnected;
    int continued = 0;

    screen->BlinkLed(terminal, Led::Green, 2, 100, [&] { ++continued; });
    first->close();
    if (during == During::Reconnect) {
      reconnected = MakeConnection("10.1.1.5");
      terminal.Connection = reconnected;
      screen->ShowBadgePrompt(terminal);
    }
    // Taken before the release case drops the connection, and before the timer runs the remaining
    // steps.
    const Writes sentBeforePause = first->writes;
    if (during == During::Release) first.reset();
    timer.runAll();

    EXPECT_EQ(sentBeforePause, (Writes{kGreenOn, d().home}));
    // A new connection gets its prompt and nothing of the old blink.
    if (reconnected) {
      // If the old blink kept going on the new connection, kGreenOff and home would appear here
      // after the prompt.
      EXPECT_EQ(reconnected->writes, (Writes{d().clear, d().home, d().home, d().write("CRACHA:")}));
    }
    EXPECT_EQ(continued, 0);
  }
}

// Destroying the screen with a step still queued leaves the Off command unsent and the
// continuation uncalled.
TEST_P(TerminalScreenTest, PendingBlinkStepsOutlivingTheScreenDoNothing) {
  int continued = 0;
  screen->BlinkLed(terminal, Led::Green, 1, 100, [&] { ++continued; });
  screen.reset();
  timer.runAll();
  EXPECT_EQ(connection->writes, (Writes{kGreenOn, d().home}));
  EXPECT_EQ(continued, 0);
}

TEST_P(TerminalScreenTest, BadgePromptDrawsCrachaAndResetsTheRecord) {
  terminal.State = TerminalState::WaitingCard;
  terminal.Input = "123";
  terminal.ShownResult = "FICHA ATUALIZADA";
  terminal.PendingError = "erro";
  terminal.EmployeeCode = "77";
  terminal.EmployeeName = "MARIA";
  terminal.EmployeeSector = "5";
  terminal.CardKind = CardKind::BoxLabel;
  terminal.HasLeds = true;

  screen->ShowBadgePrompt(terminal);

  // Home appears twice: ClearScreen ends with it, and the prompt then places the cursor there
  // again before "CRACHA:".
  EXPECT_EQ(connection->writes, (Writes{d().clear, d().home, d().home, d().write("CRACHA:")}));
  EXPECT_EQ(terminal.State, TerminalState::WaitingBadge);
  for (const std::string* field :
       {&terminal.Input, &terminal.ShownResult, &terminal.PendingError, &terminal.EmployeeCode,
        &terminal.EmployeeName, &terminal.EmployeeSector}) {
    EXPECT_EQ(*field, "");
  }
  EXPECT_EQ(terminal.CardKind, std::nullopt);
  // The connection fields belong to the connect, not to the prompt.
  EXPECT_TRUE(terminal.HasLeds);
  EXPECT_EQ(terminal.SocketIndex, 4);
  EXPECT_EQ(terminal.TerminalNumber, 2);
}

TEST_P(TerminalScreenTest, CardPromptShowsNameAndFichaAndKeepsTheEmployee) {
  terminal.State = TerminalState::WaitingCard;
  terminal.EmployeeCode = "77";
  terminal.EmployeeName = "JOSE DA SILVA";
  terminal.EmployeeSector = "5";
  terminal.CardKind = CardKind::SubCard;
  terminal.Input = "9.2.45";
  terminal.PendingError = "erro";
  terminal.ShownResult = "FICHA NAO ATUALIZADA";

  screen->ShowCardPrompt(terminal);

  // The name goes at home and "FICHA:" on row 1. The cursor then stops at column 6, just past the
  // six-character label, where the card input goes.
  EXPECT_EQ(connection->writes, (Writes{d().clear, d().home, d().write("JOSE DA SILVA"), d().row1,
                                        d().write("FICHA:"), d().row1c6}));
  EXPECT_EQ(terminal.Input, "");
  EXPECT_EQ(terminal.PendingError, "");
  EXPECT_EQ(terminal.ShownResult, "");
  EXPECT_EQ(terminal.State, TerminalState::WaitingCard);
  EXPECT_EQ(terminal.EmployeeName, "JOSE DA SILVA");
  EXPECT_EQ(terminal.EmployeeCode, "77");
  EXPECT_EQ(terminal.CardKind, CardKind::SubCard);
}

TEST_P(TerminalScreenTest, ResultIsLoggedAsGivenAndShownOnRow3) {
  screen->ShowResult(terminal, " FUNC. NAO LOCALIZADO\r\n");

  // The log gets the text exactly as given, including its spaces and line ending, after the
  // record's socket index.
  EXPECT_EQ(log, (std::vector<std::string>{"Indice Terminal: 4 Msg:  FUNC. NAO LOCALIZADO\r\n"}));
  EXPECT_EQ(connection->writes,
            (Writes{d().row3, Blanks(), d().row3, d().row3, d().write("FUNC. NAO LOCALIZADO")}));
  EXPECT_EQ(terminal.ShownResult, "FUNC. NAO LOCALIZADO");
}

// A closed connection gets no writes. A released one, whose record reference has expired, still
// has its record updated and the result logged. Only ShowResult logs, which is why the count is 2
// after two results.
TEST_P(TerminalScreenTest, CommandsToAClosedOrReleasedConnectionAreDropped) {
  connection->close();
  screen->ShowResult(terminal, "FICHA ATUALIZADA");
  screen->GreenLed(terminal, LedMode::On);
  EXPECT_TRUE(connection->writes.empty());

  connection.reset();  // released: the record's weak reference expires
  screen->ShowBadgePrompt(terminal);
  screen->ShowResult(terminal, "TALAO ATUALIZADO");

  // The record and the log go on as for a connected terminal.
  EXPECT_EQ(terminal.ShownResult, "TALAO ATUALIZADO");
  EXPECT_EQ(log.size(), 2u);
}

struct ResultTextCase {
  std::string given;
  std::string shown;
};

// Printable makes control bytes in the given text readable in the test name.
void PrintTo(const ResultTextCase& c, std::ostream* os) {
  *os << "given \"" << test::Printable(c.given) << "\"";
}

class ResultTextTest : public testing::TestWithParam<ResultTextCase> {};

TEST_P(ResultTextTest, TrimsBlanksAndControlsThenCutsTo20) {
  ManualTimer timer;
  std::vector<std::string> log;
  // Default settings mean the narrow keyboard, and the record's default socket index -1 appears in
  // the log line.
  TerminalScreen screen({}, timer, [&](const std::string& line) { log.push_back(line); });
  auto connection = MakeConnection("10.0.0.1");
  TRegConnection terminal;
  terminal.Connection = connection;
  // Starting from "OLD" shows that an empty result also replaces what was shown before.
  terminal.ShownResult = "OLD";

  screen.ShowResult(terminal, GetParam().given);

  EXPECT_EQ(terminal.ShownResult, GetParam().shown);
  EXPECT_EQ(log.at(0), "Indice Terminal: -1 Msg: " + GetParam().given);
}

// In the second case the tab, 0x01 and leading blank are trimmed and the trailing CR is removed.
// 0x7F is kept, so the blank before it stays. In the fourth case the leading blanks go first, so
// the 22 Z's are then cut to 20.
INSTANTIATE_TEST_SUITE_P(
    Texts, ResultTextTest,
    testing::Values(ResultTextCase{"FICHA ATUALIZADA", "FICHA ATUALIZADA"},
                    ResultTextCase{"\t\x01 TALAO ATUALIZADO \x7F\r", "TALAO ATUALIZADO \x7F"},
                    ResultTextCase{"FICHA OP.SETOR ATUALIZADA", "FICHA OP.SETOR ATUAL"},
                    ResultTextCase{"   " + std::string(22, 'Z'), std::string(20, 'Z')},
                    // Accented Windows-1252 letters are text, not controls.
                    ResultTextCase{"\xC7"
                                   "ODIGO INV\xC1LIDO \xE3",
                                   "\xC7"
                                   "ODIGO INV\xC1LIDO \xE3"},
                    ResultTextCase{"", ""}, ResultTextCase{" \r\n ", ""}));

struct SuccessTextCase {
  std::optional<CardKind> cardKind;
  std::string text;
};

// Prints the card kind's letter, or nothing for no kind.
void PrintTo(const SuccessTextCase& c, std::ostream* os) {
  *os << "kind \"" << (c.cardKind ? CardKindLetter(*c.cardKind) : "") << "\"";
}

class SuccessTextTest : public testing::TestWithParam<SuccessTextCase> {};

// With no card kind the text is the same as for a whole card.
TEST_P(SuccessTextTest, ChosenByCardKind) {
  EXPECT_EQ(SuccessText(GetParam().cardKind), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    CardKinds, SuccessTextTest,
    testing::Values(SuccessTextCase{CardKind::SubCard, "SUBFICHA ATUALIZADA"},
                    SuccessTextCase{CardKind::BoxLabel, "TALAO ATUALIZADO"},
                    SuccessTextCase{CardKind::SubProductionLabel, "ID SUBFICHA ATUALIZADA"},
                    SuccessTextCase{CardKind::CutCard, "FICHA CORTE ATUALIZADA"},
                    SuccessTextCase{CardKind::Operation, "FICHA OP.SETOR ATUALIZADA"},
                    SuccessTextCase{CardKind::WholeCard, "FICHA ATUALIZADA"},
                    SuccessTextCase{std::nullopt, "FICHA ATUALIZADA"}));

}  // namespace
}  // namespace mts
