/*
 * Carries a terminal's badge or card entry to the production requests and turns the asynchronous
 * answer into screen text, LEDs, received-data lines, log lines and activity reports. SubmitInput
 * picks the path from the terminal's State. Each path sets Busy and posts the entry with a
 * callback. That callback clears Busy, checks through a weak connection pointer that the same link
 * is still open, then either answers on the screen or only logs. Failures arrive as exception_ptr
 * and are unwrapped by WithError before the Fail methods build their lines, and every callback
 * ends by calling answered_.
 */
#include "server/CardSubmission.h"

#include <utility>

#include "dataaccess/firebird/DatabaseError.h"
#include "routines/Windows1252Text.h"
#include "server/FailureWords.h"
#include "server/RewriteCardCode.h"

namespace mts {

namespace {

// Employee names are cut to 20 bytes before they are kept on the terminal and echoed in the login
// line.
constexpr std::size_t kNameLength = 20;
// "CRACHA:" takes 7 columns; the cursor goes one past the echoed badge.
constexpr int kBadgeCursorOffset = 8;
// "FICHA:" takes 6 columns; the cursor goes right after the echoed code.
constexpr int kCardCursorOffset = 6;
// Rows given to PositionCursor: the badge entry is on row 0, the card entry on row 1.
constexpr int kBadgeRow = 0;
constexpr int kCardRow = 1;

constexpr const char* kBadgeRefused = "FUNC. NAO LOCALIZADO";
constexpr const char* kBadgeFailed = "FUNC. NAO VERIFICADO";
constexpr const char* kCardRefused = "FICHA NAO ATUALIZADA";
// The link went while the card's commit was under way: it may be posted. A
// second pass of the card tells (a card posted already is refused by name).
constexpr const char* kCardUnconfirmed = "FICHA NAO CONFIRMADA";

// Hands what failed to `handle`. Every failure production reports is a
// std::exception; anything else goes on to the server's error handler.
template <typename Handler>
void WithError(const std::exception_ptr& failure, Handler handle) {
  // Rethrowing is the only way to reach the object inside an exception_ptr; a failure that is not
  // a std::exception leaves this function uncaught.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    handle(error);
  }
}

}  // namespace

CardSubmission::CardSubmission(TerminalScreen& screen, ProductionRequests& production,
                               ReceivedWriter addReceived, ReceivedWriter writeLog)
    : screen_(screen),
      production_(production),
      addReceived_(std::move(addReceived)),
      writeLog_(std::move(writeLog)) {}

std::string CardSubmission::TerminalPrefix(const TRegConnection& terminal) const {
  // Every received and log line of a terminal starts with this, e.g. "Terminal 7 - ".
  return "Terminal " + std::to_string(terminal.TerminalNumber) + " - ";
}

std::string CardSubmission::CardNotPostedLine(const TRegConnection& terminal,
                                              const std::string& code, const std::string& detail,
                                              bool unconfirmed) const {
  return TerminalPrefix(terminal) + "Ficha " + code +
         (unconfirmed ? " sem confirmacao. Erro: " : " nao atualizada. Erro: ") + detail;
}

void CardSubmission::SubmitInput(TRegConnection& terminal) {
  // Taken by value: the flows below change Input.
  const std::string entry = terminal.Input;
  // Any state other than WaitingBadge is handled as card entry.
  if (terminal.State == TerminalState::WaitingBadge) {
    SubmitBadge(terminal, entry);
  } else {
    SubmitCard(terminal, entry);
  }
}

void CardSubmission::SubmitBadge(TRegConnection& terminal, const std::string& badge) {
  terminal.Busy = true;
  // Only a weak pointer is kept, so the callback can test with StillConnectedTo whether the answer
  // still belongs to the link the badge came on.
  const std::weak_ptr<TerminalConnection> connection = terminal.Connection;
  // The terminal record is captured by reference and the badge by value, because the caller's
  // string is gone by the time production answers.
  production_.LookUpBadge(badge, [this, &terminal, connection, badge](BadgeOutcome outcome) {
    terminal.Busy = false;
    if (StillConnectedTo(terminal, connection)) {
      AnswerBadge(terminal, badge, outcome);
    } else if (outcome.failure) {
      // Nobody is left to tell; the failure still goes to the log.
      WithError(outcome.failure, [&](const std::exception& error) {
        ReportFailure(error, TerminalPrefix(terminal) + "Funcionario " + badge +
                                 " nao verificado. Erro: " + FailureDetail(error));
      });
    }
    // This runs whatever the outcome and whether or not the link survived, after Busy is cleared,
    // so the keys held meanwhile are handled.
    if (answered_) answered_(terminal);
  });
}

void CardSubmission::AnswerBadge(TRegConnection& terminal, const std::string& badge,
                                 const BadgeOutcome& outcome) {
  // A failure is checked first; a failed look-up has no employee, but it must not be reported as
  // "not found".
  if (outcome.failure) {
    WithError(outcome.failure,
              [&](const std::exception& error) { FailBadge(terminal, badge, error); });
    return;
  }
  // No failure and no employee means the badge is unknown; Input keeps the badge, so the cursor
  // goes after it: a 5-character badge puts it at column 5 + 8 = 13.
  if (!outcome.employee) {
    if (terminal.HasLeds) screen_.RedLed(terminal, LedMode::On);
    addReceived_(TerminalPrefix(terminal) + "Funcionario " + badge + " nao localizado.");
    screen_.ShowResult(terminal, kBadgeRefused);
    screen_.PositionCursor(terminal, kBadgeRow,
                           static_cast<int>(badge.size()) + kBadgeCursorOffset);
    if (activity_) activity_->badgeResult(terminal.TerminalNumber, false, kBadgeRefused);
    return;
  }
  if (activity_) activity_->badgeResult(terminal.TerminalNumber, true, "");

  const Employee& employee = *outcome.employee;
  // Without LEDs there is no blink to wait for, so the login happens at once.
  if (!terminal.HasLeds) {
    LogIn(terminal, badge, employee);
    return;
  }
  // The employee's data is copied into the continuation: nothing read from
  // production is used after the event loop has run in between.
  screen_.GreenLed(terminal, LedMode::Blink,
                   [this, &terminal, badge, employee] { LogIn(terminal, badge, employee); });
}

void CardSubmission::FailBadge(TRegConnection& terminal, const std::string& badge,
                               const std::exception& error) {
  if (terminal.HasLeds) screen_.RedLed(terminal, LedMode::On);
  // PendingError gets the short FailureWords for the "," key, while the received and log lines
  // carry FailureDetail.
  terminal.PendingError = FailureWords(error);
  const std::string line = TerminalPrefix(terminal) + "Funcionario " + badge +
                           " nao verificado. Erro: " + FailureDetail(error);
  addReceived_(line);
  ReportFailure(error, line);
  screen_.ShowResult(terminal, kBadgeFailed);
  screen_.PositionCursor(terminal, kBadgeRow, static_cast<int>(badge.size()) + kBadgeCursorOffset);
  if (activity_) activity_->badgeResult(terminal.TerminalNumber, false, kBadgeFailed);
}

void CardSubmission::LogIn(TRegConnection& terminal, const std::string& badge,
                           const Employee& employee) {
  terminal.EmployeeCode = employee.code;
  terminal.EmployeeName = text::FirstChars(employee.name, kNameLength);
  terminal.EmployeeSector = employee.sector;
  // Input is emptied so the next keys start a card code, and State moves to WaitingCard so the
  // next SubmitInput goes to SubmitCard.
  terminal.Input.clear();
  terminal.State = TerminalState::WaitingCard;
  screen_.ClearLine(terminal, kBadgeRow);
  addReceived_(TerminalPrefix(terminal) + "Funcionario: " + badge + " " + terminal.EmployeeName);
  screen_.ShowCardPrompt(terminal);
}

void CardSubmission::SubmitCard(TRegConnection& terminal, const std::string& typedCode) {
  // Taken before the call to production; ReportCard turns the time from here to the report into
  // microseconds of latency.
  const auto submitted = std::chrono::steady_clock::now();
  // Production receives the rewritten code, while typedCode is kept for placing the cursor after a
  // refusal.
  const std::string code = RewriteCardCode(typedCode);
  terminal.Busy = true;
  const std::weak_ptr<TerminalConnection> connection = terminal.Connection;
  production_.PostCard(
      {code, terminal.EmployeeCode, terminal.EmployeeSector},
      [this, &terminal, connection, typedCode, code, submitted](CardOutcome outcome) {
        terminal.Busy = false;
        if (StillConnectedTo(terminal, connection)) {
          AnswerCard(terminal, typedCode, code, outcome, submitted);
        } else {
          LogUnseenCard(terminal, code, outcome, submitted);
        }
        if (answered_) answered_(terminal);
      });
}

void CardSubmission::AnswerCard(TRegConnection& terminal, const std::string& typedCode,
                                const std::string& code, const CardOutcome& outcome,
                                std::chrono::steady_clock::time_point submitted) {
  if (outcome.failure) {
    WithError(outcome.failure, [&](const std::exception& error) {
      FailCard(terminal, typedCode, code, outcome, error, submitted);
    });
    return;
  }
  // The kind production posted becomes the terminal's CardKind, which then picks the success text
  // both shown and reported.
  if (outcome.answer.Sucesso) {
    terminal.CardKind = outcome.postedKind;
    if (terminal.HasLeds) screen_.GreenLed(terminal, LedMode::On);
    screen_.ShowCardPrompt(terminal);
    screen_.ShowResult(terminal, SuccessText(terminal.CardKind));
    // The cursor returns to column 6, the start of the entry field, rather than following the
    // typed code as it does on refusal.
    screen_.PositionCursor(terminal, kCardRow, kCardCursorOffset);
    addReceived_(TerminalPrefix(terminal) + "Ficha " + code + " atualizada.");
    ReportCard(terminal, outcome, SuccessText(terminal.CardKind), submitted);
    return;
  }
  // A refusal uses the default shown text, and production's message goes both to PendingError and
  // into the received line.
  RefuseCard(terminal, typedCode, outcome, outcome.answer.Mensagem,
             CardNotPostedLine(terminal, code, outcome.answer.Mensagem), submitted);
}

void CardSubmission::LogUnseenCard(TRegConnection& terminal, const std::string& code,
                                   const CardOutcome& outcome,
                                   std::chrono::steady_clock::time_point submitted) {
  // The terminal closed or connected again while its card ran: nothing goes
  // to its screen, but what became of the card is still told.
  std::string line;
  if (outcome.failure) {
    WithError(outcome.failure, [&](const std::exception& error) {
      // The "sem confirmacao" wording is chosen whenever OutcomeUnknown(error) holds, and the line
      // also goes to the log through ReportFailure.
      line = CardNotPostedLine(terminal, code, FailureDetail(error), OutcomeUnknown(error));
      ReportFailure(error, line);
    });
  } else if (outcome.answer.Sucesso) {
    line = TerminalPrefix(terminal) + "Ficha " + code + " atualizada.";
    // A success line goes to the log here; a failure reaches the log through ReportFailure, and a
    // refusal goes only through addReceived_.
    if (writeLog_) writeLog_(line);
  } else {
    line = CardNotPostedLine(terminal, code, outcome.answer.Mensagem);
  }
  addReceived_(line);
  // An unseen failed card is reported as FICHA NAO ATUALIZADA, even when its outcome is unknown
  // and the screen would have shown FICHA NAO CONFIRMADA.
  ReportCard(terminal, outcome,
             outcome.answer.Sucesso ? SuccessText(outcome.postedKind) : kCardRefused, submitted);
}

void CardSubmission::RefuseCard(TRegConnection& terminal, const std::string& typedCode,
                                const CardOutcome& outcome, const std::string& detail,
                                const std::string& receivedLine,
                                std::chrono::steady_clock::time_point submitted,
                                const char* shownText) {
  if (terminal.HasLeds) screen_.RedLed(terminal, LedMode::On);
  // PendingError keeps `detail` so that the "," key can show why, while the screen shows only the
  // short result.
  terminal.PendingError = detail;
  screen_.ShowResult(terminal, shownText);
  addReceived_(receivedLine);
  // The cursor follows the code as it was typed and echoed, not as rewritten.
  screen_.PositionCursor(terminal, kCardRow,
                         static_cast<int>(typedCode.size()) + kCardCursorOffset);
  ReportCard(terminal, outcome, shownText, submitted);
}

void CardSubmission::FailCard(TRegConnection& terminal, const std::string& typedCode,
                              const std::string& code, const CardOutcome& outcome,
                              const std::exception& error,
                              std::chrono::steady_clock::time_point submitted) {
  // Computed once for both the log wording and the shown text, so the two agree: an unknown
  // outcome gives "sem confirmacao" in the line and FICHA NAO CONFIRMADA on screen.
  const bool unknown = OutcomeUnknown(error);
  const std::string line = CardNotPostedLine(terminal, code, FailureDetail(error), unknown);
  ReportFailure(error, line);
  RefuseCard(terminal, typedCode, outcome, FailureWords(error), line, submitted,
             unknown ? kCardUnconfirmed : kCardRefused);
}

void CardSubmission::ReportFailure(const std::exception& error, const std::string& line) {
  if (writeLog_) writeLog_(line);
  // Only database errors reach the activity, with the negation of connectionLost() as the second
  // argument.
  const auto* database = dynamic_cast<const db::DatabaseError*>(&error);
  if (database != nullptr && activity_ != nullptr) {
    activity_->databaseError(FailureDetail(error), !database->connectionLost());
  }
}

void CardSubmission::ReportCard(const TRegConnection& terminal, const CardOutcome& outcome,
                                const std::string& shownText,
                                std::chrono::steady_clock::time_point submitted) const {
  // Without an activity listener nothing is measured or reported.
  if (!activity_) return;
  const bool posted = !outcome.failure && outcome.answer.Sucesso;
  CardResult result;
  result.terminal = terminal.TerminalNumber;
  // The sector production reports is preferred; when it is empty, the employee's sector is
  // reported.
  result.sector = outcome.sector.empty() ? terminal.EmployeeSector : outcome.sector;
  // A posted card reports the kind it was posted as; any other outcome reports outcome.cardKind.
  result.cardKind = posted ? outcome.postedKind : outcome.cardKind;
  result.posted = posted;
  // Latency runs from submission to this report, so it includes the screen and log work done
  // before it.
  result.latency = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - submitted);
  result.shownText = shownText;
  activity_->cardResult(result);
}

}  // namespace mts
