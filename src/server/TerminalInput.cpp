#include "server/TerminalInput.h"

#include <memory>
#include <utility>
#include <vector>

#include "routines/ControlBytes.h"
#include "routines/FoldAccents.h"
#include "routines/Windows1252Text.h"
#include "server/KeysOfRead.h"
#include "server/ScreenProtocol.h"

namespace mts {

namespace {

constexpr char kRedraw = control::kNul;
constexpr char kShowDetail = ',';

// Whether the key is the one byte `c`.
bool IsKey(std::string_view key, char c) {
  return key.size() == 1 && key.front() == c;
}

// Only a to z change: the accented letters of Windows-1252 stay as they are.
std::string UpperCaseAsciiLetters(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

TerminalInput::TerminalInput(RegConnections& registry, TerminalScreen& screen,
                             CardSubmission& submission, ReceivedWriter addReceived)
    : registry_(registry),
      screen_(screen),
      submission_(submission),
      addReceived_(std::move(addReceived)) {
  submission_.setAnswered([this](TRegConnection& terminal) { HandleHeldKeys(terminal); });
}

void TerminalInput::ServerClientRead(const std::shared_ptr<TerminalConnection>& connection,
                                     std::string_view bytes) {
  // Every connection is registered by its connect event before it can deliver
  // data; a read from anywhere else has no record to act on.
  const int number = registry_.FindTerminal(connection->remoteAddress());
  if (number < 0) return;
  const std::vector<std::string_view> sent = KeysOfRead(bytes);
  if (sent.empty()) return;
  if (activity_) activity_->keyReceived(number, std::string(sent.back()));

  std::deque<std::string> keys;
  for (const std::string_view key : sent) keys.push_back(UpperCaseAsciiLetters(key));
  TRegConnection& terminal = registry_.TerminalAt(number);
  if (terminal.Busy) {
    Hold(terminal, std::move(keys));
    return;
  }
  HandleKeys(terminal, *connection, std::move(keys));
}

void TerminalInput::HandleKeys(TRegConnection& terminal, TerminalConnection& connection,
                               std::deque<std::string> keys) {
  while (!keys.empty()) {
    const std::string key = std::move(keys.front());
    keys.pop_front();
    HandleKey(terminal, connection, key);
    if (terminal.Busy) {
      // The key submitted an entry: the keys after it wait for the answer,
      // ahead of any held before.
      terminal.HeldKeys.insert(terminal.HeldKeys.begin(), std::make_move_iterator(keys.begin()),
                               std::make_move_iterator(keys.end()));
      return;
    }
  }
}

void TerminalInput::Hold(TRegConnection& terminal, std::deque<std::string> keys) {
  std::size_t held = 0;
  for (const std::string& key : terminal.HeldKeys) held += key.size();
  for (std::string& key : keys) {
    held += key.size();
    if (held > kHeldKeysLimit) return;
    terminal.HeldKeys.push_back(std::move(key));
  }
}

void TerminalInput::HandleHeldKeys(TRegConnection& terminal) {
  // A key that makes the terminal Busy again leaves the rest held.
  while (!terminal.Busy && !terminal.HeldKeys.empty()) {
    const std::shared_ptr<TerminalConnection> connection = terminal.Connection.lock();
    if (!connection || !connection->isOpen()) {
      terminal.HeldKeys.clear();
      return;
    }
    const std::string key = std::move(terminal.HeldKeys.front());
    terminal.HeldKeys.pop_front();
    HandleKey(terminal, *connection, key);
  }
}

void TerminalInput::HandleKey(TRegConnection& terminal, TerminalConnection& connection,
                              const std::string& key) {
  if (key.front() == kRedraw) {
    BackToPrompt(terminal);
    return;
  }
  addReceived_("Terminal " + std::to_string(terminal.TerminalNumber) + " - " +
               std::to_string(static_cast<unsigned char>(key.front())));

  if (IsKey(key, kShowDetail)) {
    if (!terminal.PendingError.empty()) {
      ShowPendingError(terminal);
    } else if (terminal.Input.empty()) {
      BackToPrompt(terminal);
    }
    // Otherwise the comma is ignored: a refused badge is still in Input.
    return;
  }

  // A result on display goes away with the first key after it, which is then
  // handled against the fresh prompt.
  if (!terminal.ShownResult.empty()) BackToPrompt(terminal);

  // An arrow or F key has no meaning here; above all it is not the cancel key.
  if (IsFunctionKey(key)) return;

  if (IsKey(key, control::kCr)) {
    const std::string entry(text::TrimBlanksAndControls(terminal.Input));
    if (entry.empty()) return;
    addReceived_("Entrada: " + entry);
    submission_.SubmitInput(terminal);
    return;
  }
  if (IsKey(key, control::kDel) || IsKey(key, control::kEsc)) {
    terminal.Input.clear();
    screen_.ShowBadgePrompt(terminal);
    return;
  }
  if (IsKey(key, control::kBs)) {
    if (terminal.Input.empty()) return;
    connection.send(screen::BackspaceEcho());
    terminal.Input.pop_back();
    return;
  }

  const std::size_t limit =
      terminal.State == TerminalState::WaitingBadge ? kBadgeLimit : kCardLimit;
  if (terminal.Input.size() + 1 > limit) {
    // The key past the limit submits the entry and is itself dropped.
    submission_.SubmitInput(terminal);
  } else {
    AppendKey(terminal, connection, key);
  }
}

void TerminalInput::AppendKey(TRegConnection& terminal, TerminalConnection& connection,
                              const std::string& key) {
  connection.send(screen::KeyEcho(key));
  terminal.Input = text::TrimBlanksAndControls(terminal.Input + key);
}

void TerminalInput::BackToPrompt(TRegConnection& terminal) {
  if (terminal.HasLeds) {
    screen_.RedLed(terminal, LedMode::Off);
    screen_.GreenLed(terminal, LedMode::Off);
  }
  terminal.Input.clear();
  terminal.ShownResult.clear();
  if (terminal.State == TerminalState::WaitingBadge) {
    screen_.ShowBadgePrompt(terminal);
  } else {
    screen_.ShowCardPrompt(terminal);
  }
}

void TerminalInput::ShowPendingError(TRegConnection& terminal) {
  const std::string detail = UpperCaseAsciiLetters(FoldAccents(terminal.PendingError));
  screen_.ClearScreen(terminal);
  screen_.WriteLongText(terminal, detail);
  terminal.PendingError.clear();
  terminal.Input.clear();
}

}  // namespace mts
