/*
 * Builds screen and LED commands in the dialect from the settings and sends each one to the
 * record's connection. Prompts, result lines and line clears are sequences of cursor, write and
 * clear commands. The prompt functions also reset the record's fields, so the key handler sees a
 * fresh state. A blink keeps its progress in a shared Blink record. It steps through BlinkOn,
 * BlinkOff and BlinkEnded, and each step is scheduled on the event timer after the pause, so
 * BlinkLed returns before the LED has changed more than once.
 */
#include "server/TerminalScreen.h"

#include <algorithm>
#include <utility>

#include "routines/Windows1252Text.h"

namespace mts {

namespace {

// ShowResult writes on this row and cuts its text to this length, even when WriteText would allow
// 40 on the wide keyboard.
constexpr int kResultRow = 3;
constexpr std::size_t kResultLength = 20;

}  // namespace

// A missing kind, WholeCard, and any value outside the listed cases all fall to the generic text
// at the end.
std::string SuccessText(std::optional<CardKind> cardKind) {
  if (!cardKind) return "FICHA ATUALIZADA";
  switch (*cardKind) {
    case CardKind::SubCard:
      return "SUBFICHA ATUALIZADA";
    case CardKind::BoxLabel:
      return "TALAO ATUALIZADO";
    case CardKind::SubProductionLabel:
      return "ID SUBFICHA ATUALIZADA";
    case CardKind::CutCard:
      return "FICHA CORTE ATUALIZADA";
    case CardKind::Operation:
      return "FICHA OP.SETOR ATUALIZADA";
    case CardKind::WholeCard:
      break;
  }
  return "FICHA ATUALIZADA";
}

// One running blink: where it sends, what it started on, how far it got.
struct TerminalScreen::Blink {
  // Raw pointer: the record must not move or die before the blink ends, or the pending steps read
  // a dangling record.
  TRegConnection* terminal;
  // Held weakly, so it does not keep the connection alive; after each pause it is checked against
  // the record's current connection.
  std::weak_ptr<TerminalConnection> startedOn;
  Led led;
  // Cycles left, counting the one under way; BlinkEnded decrements it.
  int remaining;
  // Milliseconds of each pause; BlinkLed clamps a negative time to 0.
  int pause;
  AfterBlink afterBlink;
};

TerminalScreen::TerminalScreen(TerminalSettings settings, EventTimer& timer, LogWriter writeLog)
    : settings_(settings), timer_(timer), writeLog_(std::move(writeLog)) {}

void TerminalScreen::Send(const TRegConnection& terminal, std::string_view bytes) {
  SendToTerminal(terminal, bytes);
}

void TerminalScreen::ClearScreen(TRegConnection& terminal) {
  Send(terminal, screen::ClearScreenCommand(settings_.Dialect()));
  PositionCursor(terminal, 0, 0);
}

void TerminalScreen::PositionCursor(TRegConnection& terminal, int row, int column) {
  Send(terminal, screen::CursorCommand(settings_.Dialect(), row, column));
}

void TerminalScreen::WriteText(TRegConnection& terminal, std::string_view text) {
  Send(terminal, screen::WriteTextCommand(settings_.Dialect(), settings_.WideKeyboard, text));
}

void TerminalScreen::WriteLongText(TRegConnection& terminal, std::string_view text) {
  Send(terminal, screen::WriteLongTextCommand(settings_.Dialect(), text));
}

void TerminalScreen::ClearLine(TRegConnection& terminal, int row) {
  PositionCursor(terminal, row, 0);
  // Overwrites the whole row with blanks and then returns the cursor, so the next write starts at
  // the row's column 0.
  WriteText(terminal, std::string(screen::kScreenWidth, ' '));
  PositionCursor(terminal, row, 0);
}

void TerminalScreen::SetLed(TRegConnection& terminal, bool on, Led led) {
  Send(terminal, screen::LedCommand(led, on));
  // Every LED command is followed by a cursor home, which leaves the cursor at 0,0 rather than
  // after the prompt.
  PositionCursor(terminal, 0, 0);
}

void TerminalScreen::RedLed(TRegConnection& terminal, LedMode mode, AfterBlink afterBlink) {
  SwitchLed(terminal, Led::Red, mode, settings_.RedLedRepeats, settings_.RedLedTime,
            std::move(afterBlink));
}

void TerminalScreen::GreenLed(TRegConnection& terminal, LedMode mode, AfterBlink afterBlink) {
  SwitchLed(terminal, Led::Green, mode, settings_.GreenLedRepeats, settings_.GreenLedTime,
            std::move(afterBlink));
}

void TerminalScreen::SwitchLed(TRegConnection& terminal, Led led, LedMode mode, int repeats,
                               int milliseconds, AfterBlink afterBlink) {
  switch (mode) {
    case LedMode::On:
      SetLed(terminal, true, led);
      break;
    case LedMode::Off:
      SetLed(terminal, false, led);
      break;
    case LedMode::Blink:
      BlinkLed(terminal, led, repeats, milliseconds, std::move(afterBlink));
      break;
  }
}

void TerminalScreen::BlinkLed(TRegConnection& terminal, Led led, int times, int milliseconds,
                              AfterBlink afterBlink) {
  // Nothing is sent; afterBlink runs synchronously, before BlinkLed returns.
  if (times <= 0) {
    if (afterBlink) afterBlink();
    return;
  }
  // The shared record travels through every timer callback. For example, times 2 at 300 ms gives
  // on, 300, off, 300, on, 300, off, 300, and then afterBlink, about 1200 ms in all.
  BlinkOn(std::make_shared<Blink>(Blink{&terminal, terminal.Connection, led, times,
                                        std::max(milliseconds, 0), std::move(afterBlink)}));
}

void TerminalScreen::BlinkOn(const std::shared_ptr<Blink>& blink) {
  SetLed(*blink->terminal, true, blink->led);
  AfterPause(blink, &TerminalScreen::BlinkOff);
}

void TerminalScreen::BlinkOff(const std::shared_ptr<Blink>& blink) {
  SetLed(*blink->terminal, false, blink->led);
  AfterPause(blink, &TerminalScreen::BlinkEnded);
}

void TerminalScreen::BlinkEnded(const std::shared_ptr<Blink>& blink) {
  // Pre-decrement: with remaining 1, the first off-pause ends the blink and runs afterBlink.
  if (--blink->remaining > 0) {
    BlinkOn(blink);
  } else if (blink->afterBlink) {
    blink->afterBlink();
  }
}

void TerminalScreen::AfterPause(const std::shared_ptr<Blink>& blink,
                                void (TerminalScreen::*next)(const std::shared_ptr<Blink>&)) {
  // A weak copy: once the screen is destroyed alive_ is released, and the callback returns without
  // using the captured this.
  std::weak_ptr<int> alive = alive_;
  timer_.callAfter(blink->pause, [this, alive, blink, next] {
    if (alive.expired() || !StillConnectedTo(*blink->terminal, blink->startedOn)) return;
    (this->*next)(blink);
  });
}

void TerminalScreen::ShowBadgePrompt(TRegConnection& terminal) {
  ClearScreen(terminal);
  PositionCursor(terminal, 0, 0);
  WriteText(terminal, kBadgePrompt);

  // Drawing comes first and the state reset after it; clearing the employee fields and CardKind
  // means the next badge starts with nothing from the last one.
  terminal.State = TerminalState::WaitingBadge;
  terminal.Input.clear();
  terminal.ShownResult.clear();
  terminal.PendingError.clear();
  terminal.EmployeeCode.clear();
  terminal.EmployeeName.clear();
  terminal.EmployeeSector.clear();
  terminal.CardKind.reset();
}

void TerminalScreen::ShowCardPrompt(TRegConnection& terminal) {
  ClearScreen(terminal);
  WriteText(terminal, terminal.EmployeeName);
  PositionCursor(terminal, 1, 0);
  WriteText(terminal, kCardPrompt);
  // The column equals the prompt's length, so echoed keys land right after "FICHA:".
  PositionCursor(terminal, 1, static_cast<int>(kCardPrompt.size()));

  terminal.Input.clear();
  terminal.PendingError.clear();
  terminal.ShownResult.clear();
}

void TerminalScreen::ShowResult(TRegConnection& terminal, std::string_view text) {
  // The log gets the full, untrimmed text; only the screen copy is trimmed and cut.
  writeLog_("Indice Terminal: " + std::to_string(terminal.SocketIndex) +
            " Msg: " + std::string(text));

  // Trimming comes before the cut, so leading blanks take no room. A 25-character message shows
  // its first 20 characters.
  const std::string shown =
      mts::text::FirstChars(mts::text::TrimBlanksAndControls(text), kResultLength);
  ClearLine(terminal, kResultRow);
  PositionCursor(terminal, kResultRow, 0);
  WriteText(terminal, shown);
  // ShownResult keeps the text as displayed, not the original.
  terminal.ShownResult = shown;
}

}  // namespace mts
