/*
 * Tests CardSubmission, which takes a badge or card submitted at a terminal, asks a scripted
 * production fake for the answer, and then drives the LEDs, redraws the screen and writes the
 * received-data view and the log. Every test runs in both wire dialects, VT-100 escapes and
 * STX/ETX frames, and compares the exact sequence of writes the connection recorded. A ManualTimer
 * holds the pauses of the green blink, so a test can look at the terminal before and after the
 * blink ends. BlinkTest then feeds raw keys through TerminalInput while a blink is still pending.
 */
#include "server/CardSubmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataaccess/firebird/DatabaseError.h"
#include "server/ClientConnect.h"
#include "server/RegConnections.h"
#include "server/TerminalInput.h"
#include "support/ServerFakes.h"

namespace mts {
namespace {

using test::FakeProductionRequests;
using test::Journal;
using test::ManualTimer;
using test::RecordingConnection;
using Lines = std::vector<std::string>;

// LED commands are expected unframed in both dialects, so the STX/ETX journals contain them
// exactly as these constants.
const std::string kRedOn = "\x1B[lrl";
const std::string kGreenOn = "\x1B[lgl";
const std::string kGreenOff = "\x1B[lgb";

// The commands of one dialect, 0-based rows and columns as the server asks.
struct Dialect {
  const char* name;
  // Chooses both TerminalSettings.ProtocolStxEtx and whether Home and At address rows and columns
  // from 0 or from 1.
  bool stxEtx;
  std::string clear;
  std::string (*cursor)(int row, int column);  // on the wire, after the wrap rule
  std::string (*write)(const std::string& text);
};

// Pads to two digits: 5 becomes "05" and 12 stays "12".
std::string Two(int n) {
  return std::string(n < 10 ? "0" : "") + std::to_string(n);
}

// VT-100 addresses rows and columns from 1; At adds the 1 before calling cursor. Text goes out
// unframed.
const Dialect kVt100{
    "Vt100", false, "\x1B[H\x1B[J",
    [](int row, int column) { return "\x1B[" + Two(row) + ";" + Two(column) + "H"; },
    [](const std::string& text) { return text; }};
const Dialect kStxEtx{"StxEtx", true, "\x02L\x03",
                      [](int row, int column) {
                        // The literal is split because in "\x02C" the C would be read as another
                        // hex digit of the escape. The same holds for "D" below.
                        return "\x02"
                               "C" +
                               Two(row) + Two(column) + "\x03";
                      },
                      [](const std::string& text) {
                        return "\x02"
                               "D" +
                               text + "\x03";
                      }};

// Lets gtest print the parameter by its name in failure messages instead of its raw bytes.
void PrintTo(const Dialect& d, std::ostream* os) {
  *os << d.name;
}

// A terminal with LEDs, registered and at the badge prompt, with the flow
// wired to a scripted production module.
class SubmissionTest : public testing::TestWithParam<Dialect> {
 protected:
  // The screen is built before the submission that holds a reference to it. GreenLedTime 300
  // appears as "<pause 300>" in the journal.
  SubmissionTest() {
    TerminalSettings settings;
    settings.ProtocolStxEtx = GetParam().stxEtx;
    settings.GreenLedTime = 300;
    screen = std::make_unique<TerminalScreen>(
        settings, timer, [this](const std::string& line) { log.push_back(line); });
    submission = std::make_unique<CardSubmission>(
        *screen, production, [this](const std::string& line) { received.push_back(line); },
        [this](const std::string& line) { log.push_back(line); });
    // The address is registered as an LED terminal before it connects. The writes of the connect
    // are then cleared, so each test sees only its own writes.
    registry.SetLedTerminals({"10.0.0.5"});
    connection = listener.connect("10.0.0.5", &journal);
    ClientConnect(registry, *screen, connection, listener.active);
    journal.clear();

    // A 26-character name, so every check can see it cut to its first 20, "JOAO BATISTA DA SILV".
    production.employees["1001"] = {"017", "JOAO BATISTA DA SILVA NETO", "10"};
  }

  const Dialect& d() const { return GetParam(); }
  std::string Home() const { return d().stxEtx ? d().cursor(0, 0) : d().cursor(1, 1); }
  // Cursor commands as the wire shows them, for rows and columns without wrap.
  std::string At(int row, int column) const {
    // At(3, 0) is row 3, column 0 on the STX/ETX wire and "\x1B[04;01H" in VT-100.
    return d().stxEtx ? d().cursor(row, column) : d().cursor(row + 1, column + 1);
  }
  // A screen row is 20 characters wide, so 20 spaces clear it.
  std::string Blanks() const { return d().write(std::string(20, ' ')); }
  Journal CardPrompt(const std::string& name) const {
    // Clears the screen, writes the name on row 0 and "FICHA:" on row 1, and leaves the cursor at
    // column 6, right after the label.
    return {d().clear, Home(), d().write(name), At(1, 0), d().write("FICHA:"), At(1, 6)};
  }
  Journal ResultRow(const std::string& text) const {
    // The result row is blanked first, then the cursor is placed at its start again before the
    // text is written.
    return {At(3, 0), Blanks(), At(3, 0), At(3, 0), d().write(text)};
  }
  static Journal Join(std::initializer_list<Journal> parts) {
    Journal all;
    for (const Journal& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  TRegConnection& Terminal() { return registry.TerminalAt(0); }
  // Runs the whole blink so the terminal is at the card prompt. Then it empties all three
  // recorders so the card's effects are all they hold.
  void LogInJoao() {
    submission->SubmitBadge(Terminal(), "1001");
    timer.runAll();
    journal.clear();
    received.clear();
    log.clear();
  }

  // Declared before the timer, which records its pauses into it.
  Journal journal;
  ManualTimer timer{&journal};
  Lines log;
  Lines received;
  std::unique_ptr<TerminalScreen> screen;
  FakeProductionRequests production;
  std::unique_ptr<CardSubmission> submission;
  RegConnections registry;
  test::FakeListener listener;
  std::shared_ptr<RecordingConnection> connection;
};

INSTANTIATE_TEST_SUITE_P(BothDialects, SubmissionTest, testing::Values(kVt100, kStxEtx),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SubmissionTest, AcceptedBadgeBlinksGreenThenShowsTheNameCutTo20AndTheCardPrompt) {
  Terminal().Input = "1001";
  submission->SubmitBadge(Terminal(), "1001");
  // Nothing is switched until the blink has ended.
  EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);
  EXPECT_EQ(Terminal().Input, "1001");
  // The pauses held by the timer run only now, and the login finishes with them.
  timer.runAll();

  // The green LED goes on, pause, off, pause. Then row 0 is blanked and the card prompt is drawn
  // with the shortened name.
  EXPECT_EQ(journal, Join({{kGreenOn, Home(), "<pause 300>", kGreenOff, Home(), "<pause 300>"},
                           {At(0, 0), Blanks(), At(0, 0)},
                           CardPrompt("JOAO BATISTA DA SILV")}));
  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
  EXPECT_EQ(Terminal().EmployeeCode, "017");
  EXPECT_EQ(Terminal().EmployeeName, "JOAO BATISTA DA SILV");
  EXPECT_EQ(Terminal().EmployeeSector, "10");
  EXPECT_EQ(Terminal().Input, "");
  // The received line uses the shortened name, and an accepted badge adds nothing to the log.
  EXPECT_EQ(received, Lines{"Terminal 0 - Funcionario: 1001 JOAO BATISTA DA SILV"});
  EXPECT_TRUE(log.empty());
}

TEST_P(SubmissionTest, RefusedBadgeLightsRedShowsTheMessageAndPutsTheCursorAfterTheBadge) {
  Terminal().Input = "123456789012";
  submission->SubmitBadge(Terminal(), "123456789012");

  // Column 12 + 8 = 20: the next row's first column in VT-100, kept in STX-ETX.
  const std::string cursor = d().stxEtx ? d().cursor(0, 20) : d().cursor(2, 1);
  // A refusal sends only the red command, with no pause and no off command. After it come the
  // message on row 3 and the cursor after the typed badge.
  EXPECT_EQ(journal, Join({{kRedOn, Home()}, ResultRow("FUNC. NAO LOCALIZADO"), {cursor}}));
  EXPECT_EQ(received, Lines{"Terminal 0 - Funcionario 123456789012 nao localizado."});
  EXPECT_EQ(log, Lines{"Indice Terminal: 0 Msg: FUNC. NAO LOCALIZADO"});
  EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);
  // The typed badge stays in Input so the employee can correct it instead of typing it again.
  EXPECT_EQ(Terminal().Input, "123456789012");
  EXPECT_EQ(Terminal().ShownResult, "FUNC. NAO LOCALIZADO");
}

TEST_P(SubmissionTest, PostedCardLightsGreenRedrawsThePromptAndShowsTheKindsText) {
  LogInJoao();
  // The fake is keyed by the code as rewritten, which the received line shows. The kind set here
  // decides the text "TALAO ATUALIZADO".
  production.cards["OP0123456789"].request.TipoAtualizacao = CardKind::BoxLabel;
  Terminal().Input = ".1.0123456789";

  submission->SubmitCard(Terminal(), ".1.0123456789");

  // A posted card sends only the green command, not the blink of a badge. The prompt is redrawn
  // and the cursor goes back to row 1, column 6 for the next card.
  EXPECT_EQ(journal, Join({{kGreenOn, Home()},
                           CardPrompt("JOAO BATISTA DA SILV"),
                           ResultRow("TALAO ATUALIZADO"),
                           {At(1, 6)}}));
  EXPECT_EQ(received, Lines{"Terminal 0 - Ficha OP0123456789 atualizada."});
  EXPECT_EQ(log, Lines{"Indice Terminal: 0 Msg: TALAO ATUALIZADO"});
  EXPECT_EQ(Terminal().CardKind, CardKind::BoxLabel);
  EXPECT_EQ(Terminal().Input, "");
  EXPECT_EQ(Terminal().ShownResult, "TALAO ATUALIZADO");
}

TEST_P(SubmissionTest, RefusedCardLightsRedKeepsTheDetailAndTheTypedCode) {
  LogInJoao();
  const std::string message =
      "Ficha j\xE1 atualizada no setor \"CORTE\". Func: JO\xC3O BATISTA DA SILVA";
  production.cards["9SL4567"].request.TipoAtualizacao = CardKind::WholeCard;
  // Queues a refusal with its message for the next card the fake answers.
  production.verdicts.push_back({false, message});
  Terminal().Input = "9.2.4567";

  submission->SubmitCard(Terminal(), "9.2.4567");

  // The cursor follows the code as typed (8 characters), the line names it
  // as rewritten.
  EXPECT_EQ(journal, Join({{kRedOn, Home()}, ResultRow("FICHA NAO ATUALIZADA"), {At(1, 14)}}));
  EXPECT_EQ(received, Lines{"Terminal 0 - Ficha 9SL4567 nao atualizada. Erro: " + message});
  EXPECT_EQ(log, Lines{"Indice Terminal: 0 Msg: FICHA NAO ATUALIZADA"});
  EXPECT_EQ(Terminal().PendingError, message);
  // The typed code stays in Input and the terminal stays at the card prompt.
  EXPECT_EQ(Terminal().Input, "9.2.4567");
  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
}

// A failure while a card is handled is that card's answer on its terminal:
// the refusal, plain words behind ",", and the database's own message in the
// received-data view and the log.
struct Failure {
  const char* name;
  std::function<void()> raise;
  std::string words;   // PendingError
  std::string detail;  // in the received line and the log
};

// Each failure is thrown while the card is written. The words are the translated text for the
// terminal. The detail joins the database message's lines with spaces: "deadlock\n-update" becomes
// "deadlock -update".
const std::vector<Failure> kFailures = {
    {"RowHeldByAnotherUser",
     [] {
       throw db::DatabaseError(
           "deadlock\n-update conflicts with concurrent update\n-concurrent transaction number "
           "is 7",
           db::DatabaseError::Cause::Conflict, 7);
     },
     "Registro em uso por outro usu\xE1rio. Tente novamente.",
     "deadlock -update conflicts with concurrent update -concurrent transaction number is 7"},
    {"DatabaseOutOfReach",
     [] { throw db::DatabaseError("Error reading data from the connection.", true); },
     "Banco de dados fora de alcance. Tente novamente.", "Error reading data from the connection."},
    {"MissingTable",
     [] {
       throw db::DatabaseError(
           "Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-BLOQUEIO_CHAVE\n-At "
           "line 1, column 71");
     },
     "Banco sem tabela BLOQUEIO_CHAVE. Avise o suporte.",
     "Dynamic SQL Error -SQL error code = -204 -Table unknown -BLOQUEIO_CHAVE -At line 1, column "
     "71"},
    {"ConstraintNamed",
     [] {
       throw db::DatabaseError(
           "violation of PRIMARY or UNIQUE KEY constraint \"PK_PS\" on table \"PRODUCAO_SETOR\"\n"
           "-Problematic key value is (\"ID_PS\" = 7)");
     },
     "Erro no banco de dados: violation of PRIMARY or UNIQUE KEY constraint \"PK_PS\" on table "
     "\"PRODUCAO_SETOR\" Problematic key value is (\"ID_PS\" = 7)",
     "violation of PRIMARY or UNIQUE KEY constraint \"PK_PS\" on table \"PRODUCAO_SETOR\" "
     "-Problematic key value is (\"ID_PS\" = 7)"},
    {"WriterRefusingTheRow",
     [] { throw std::runtime_error("A produ\xE7\xE3o da ficha 000101/0001 n\xE3o foi gravada."); },
     "A produ\xE7\xE3o da ficha 000101/0001 n\xE3o foi gravada.",
     "A produ\xE7\xE3o da ficha 000101/0001 n\xE3o foi gravada."},
};

TEST_P(SubmissionTest, AFailedCardIsAnsweredOnItsTerminalInPlainWords) {
  for (const Failure& failure : kFailures) {
    SCOPED_TRACE(failure.name);
    LogInJoao();
    production.cards["1"].request.TipoAtualizacao = CardKind::WholeCard;
    // Captures the loop's failure by reference. The fake and its onWrite persist across
    // iterations, and each iteration replaces it.
    production.onWrite = [&](const std::string&) { failure.raise(); };
    Terminal().Input = "1";

    submission->SubmitCard(Terminal(), "1");

    const std::string line = "Terminal 0 - Ficha 1 nao atualizada. Erro: " + failure.detail;
    // Column 7 is the prompt's 6 plus the one character of "1".
    EXPECT_EQ(journal, Join({{kRedOn, Home()}, ResultRow("FICHA NAO ATUALIZADA"), {At(1, 7)}}));
    EXPECT_EQ(received, Lines{line});
    // Unlike a refusal by validation, a failure also puts its received line in the log, ahead of
    // the shown message.
    EXPECT_EQ(log, (Lines{line, "Indice Terminal: 0 Msg: FICHA NAO ATUALIZADA"}));
    EXPECT_EQ(Terminal().PendingError, failure.words);
    EXPECT_EQ(Terminal().Input, "1");
    EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
  }
}

// An answer that comes back after the terminal connected again belongs to the
// old connection: the card is told in the view and the log, the new screen
// and session are left alone, and the terminal may submit again.
TEST_P(SubmissionTest, AnAnswerAfterAReconnectIsLoggedButNotShown) {
  const struct {
    const char* name;
    std::function<void()> raise;  // null: the card is posted
    std::string line;
  } cases[] = {
      {"Posted", nullptr, "Terminal 0 - Ficha 1 atualizada."},
      {"Failed", [] { throw db::DatabaseError("Error reading data from the connection.", true); },
       "Terminal 0 - Ficha 1 nao atualizada. Erro: Error reading data from the connection."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogInJoao();
    production.cards["1"].request.TipoAtualizacao = CardKind::WholeCard;
    production.onWrite = [&](const std::string&) {
      if (c.raise) c.raise();
    };
    // Holds the answer back so that the reconnect below happens between the submission and its
    // answer.
    production.deferAnswers = true;
    submission->SubmitCard(Terminal(), "1");
    // The terminal stays busy while its answer is outstanding.
    EXPECT_TRUE(Terminal().Busy);

    listener.disconnect(connection);
    connection = listener.connect("10.0.0.5", &journal);
    // The same address reconnects, so Terminal() is still index 0, now at the badge prompt of the
    // new connection.
    ClientConnect(registry, *screen, connection, listener.active);
    journal.clear();
    // Delivers the held answer, and fails the test if none was pending.
    ASSERT_TRUE(production.answerNext());

    EXPECT_FALSE(Terminal().Busy);
    EXPECT_TRUE(journal.empty()) << "nothing on the new connection's screen";
    EXPECT_EQ(received, Lines{c.line});
    EXPECT_EQ(log, Lines{c.line});
    // The reconnect left the badge prompt, and the old card's answer does not move the terminal to
    // the card prompt.
    EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);
    // The fake outlives the loop, so its settings are reset before the next case.
    production.deferAnswers = false;
    production.onWrite = nullptr;
  }
}

// A link lost while the card's commit was under way leaves the card perhaps
// posted: the terminal must not say it was not.
TEST_P(SubmissionTest, ACommitCutOffIsNeverCalledNotPosted) {
  LogInJoao();
  production.cards["1"].request.TipoAtualizacao = CardKind::WholeCard;
  production.onWrite = [](const std::string&) {
    db::DatabaseError lost("Error reading data from the connection.", true);
    // Marks the failure as happening while the commit was under way, which turns the answer from
    // "not posted" into "not confirmed".
    lost.markOutcomeUnknown();
    throw lost;
  };
  Terminal().Input = "1";

  submission->SubmitCard(Terminal(), "1");

  const std::string line =
      "Terminal 0 - Ficha 1 sem confirmacao. Erro: Error reading data from the connection.";
  // Shows "FICHA NAO CONFIRMADA" instead of "FICHA NAO ATUALIZADA", and the received line says
  // "sem confirmacao".
  EXPECT_EQ(journal, Join({{kRedOn, Home()}, ResultRow("FICHA NAO CONFIRMADA"), {At(1, 7)}}));
  EXPECT_EQ(received, Lines{line});
  EXPECT_EQ(Terminal().PendingError,
            "Sem resposta ao gravar: pode ter sido atualizada. Passe a ficha de novo.");
}

TEST_P(SubmissionTest, ABadgeLookUpFailureIsAnsweredOnTheBadgePrompt) {
  production.onBadge = [] {
    throw db::DatabaseError("Error reading data from the connection.", true);
  };
  Terminal().Input = "1001";

  submission->SubmitBadge(Terminal(), "1001");

  const std::string line =
      "Terminal 0 - Funcionario 1001 nao verificado. Erro: Error reading data from the "
      "connection.";
  // The badge prompt takes 8 columns, so after the 4-digit badge the cursor goes to column 12 of
  // row 0.
  EXPECT_EQ(journal, Join({{kRedOn, Home()}, ResultRow("FUNC. NAO VERIFICADO"), {At(0, 12)}}));
  EXPECT_EQ(received, Lines{line});
  EXPECT_EQ(log, (Lines{line, "Indice Terminal: 0 Msg: FUNC. NAO VERIFICADO"}));
  // The badge failure is translated the same way as a card failure with the same error.
  EXPECT_EQ(Terminal().PendingError, "Banco de dados fora de alcance. Tente novamente.");
  EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);
  EXPECT_EQ(Terminal().Input, "1001");
}

TEST_P(SubmissionTest, WithoutLedsNoLedCommandIsSentAndTheLoginIsImmediate) {
  // Turning the LEDs off at the terminal removes the blink, so no pause is queued and the login
  // happens at once.
  Terminal().HasLeds = false;
  submission->SubmitBadge(Terminal(), "1001");
  EXPECT_EQ(timer.pendingCount(), 0u);
  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
  // The steps that follow cover a refusal, a posted card and a card the fake does not know. None
  // of their writes may contain the LED command prefix.
  submission->SubmitBadge(Terminal(), "0000");
  production.cards["1"].request.TipoAtualizacao = CardKind::WholeCard;
  submission->SubmitCard(Terminal(), "1");
  submission->SubmitCard(Terminal(), "2");
  for (const std::string& write : journal) {
    // Printable makes the failing write readable in the message.
    EXPECT_EQ(write.find("\x1B[l"), std::string::npos) << test::Printable(write);
  }
}

// --- Keys and connects during the blink of an accepted badge ---------------

class BlinkTest : public SubmissionTest {
 protected:
  // TerminalInput sends raw reads to the screen and the submission, and shares the test's received
  // view.
  BlinkTest()
      : input(registry, *screen, *submission,
              [this](const std::string& line) { received.push_back(line); }) {}
  void Type(const std::vector<std::string>& units) {
    // Each unit is one read from the connection, as a terminal sending one key at a time would do.
    for (const std::string& unit : units) input.ServerClientRead(connection, unit);
  }
  TerminalInput input;
};

INSTANTIATE_TEST_SUITE_P(Vt100, BlinkTest, testing::Values(kVt100),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys typed during the blink are added to Input while the state is still WaitingBadge. The login
// then clears them and leaves the cursor at the card prompt.
TEST_P(BlinkTest, KeysDuringTheBlinkMeetTheBadgeStateAndAreLostAtLogin) {
  Type({"1", "0", "0", "1", "\r"});
  Type({"5", "6"});
  EXPECT_EQ(Terminal().Input, "100156");
  timer.runAll();

  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
  EXPECT_EQ(Terminal().Input, "");
  EXPECT_EQ(connection->writes.back(), At(1, 6));
}

// A second Enter starts a second blink at once. Both lookups run, and both logins are reported in
// the received view.
TEST_P(BlinkTest, EnterDuringTheBlinkSubmitsTheBadgeAgainWithoutNesting) {
  Type({"1", "0", "0", "1", "\r"});
  Type({"\r"});
  // Two blinks run side by side; neither waits for the other.
  EXPECT_EQ(timer.pendingCount(), 2u);
  timer.runAll();

  EXPECT_EQ(production.calls, (Lines{"LocalizarFuncionario 1001", "LocalizarFuncionario 1001"}));
  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
  EXPECT_EQ(std::count(received.begin(), received.end(),
                       "Terminal 0 - Funcionario: 1001 JOAO BATISTA DA SILV"),
            2);
}

// If the connection is dropped during the blink, the end of the blink logs nobody in. A fresh
// connection shows only the badge prompt.
TEST_P(BlinkTest, ReconnectOrDisconnectDuringTheBlinkLogsNobodyIn) {
  for (bool reconnect : {true, false}) {
    SCOPED_TRACE(reconnect ? "reconnect" : "disconnect");
    Type({"1", "0", "0", "1", "\r"});
    listener.disconnect(connection);
    std::shared_ptr<RecordingConnection> fresh;
    if (reconnect) {
      fresh = listener.connect("10.0.0.5");
      ClientConnect(registry, *screen, fresh, listener.active);
    }
    timer.runAll();

    EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);
    EXPECT_EQ(Terminal().EmployeeCode, "");
    if (fresh) {
      EXPECT_EQ(fresh->writes, (Journal{d().clear, Home(), Home(), d().write("CRACHA:")}));
    }
    // Connects the recorded connection again so that the next iteration starts like the first.
    connection = listener.connect("10.0.0.5", &journal);
    ClientConnect(registry, *screen, connection, listener.active);
    received.clear();
  }
}

TEST_P(BlinkTest, OtherTerminalsAreServedDuringTheBlink) {
  auto other = listener.connect("10.0.0.6");
  ClientConnect(registry, *screen, other, listener.active);
  Type({"1", "0", "0", "1", "\r"});

  input.ServerClientRead(other, "1");
  input.ServerClientRead(other, "0");
  input.ServerClientRead(other, "0");
  input.ServerClientRead(other, "1");
  input.ServerClientRead(other, "\r");  // no LEDs there: logged in at once
  EXPECT_EQ(registry.TerminalAt(1).State, TerminalState::WaitingCard);
  EXPECT_EQ(Terminal().State, TerminalState::WaitingBadge);

  timer.runAll();
  EXPECT_EQ(Terminal().State, TerminalState::WaitingCard);
}

}  // namespace
}  // namespace mts
