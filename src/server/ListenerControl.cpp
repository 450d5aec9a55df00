#include "server/ListenerControl.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace mts {
namespace {

// Sets a flag for the lifetime of a scope.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

ListenerControl::ListenerControl(TerminalListener& listener, const SettingsApplier& settings,
                                 ServerView& view, LogWriter writeLog)
    : listener_(listener), settings_(settings), view_(view), writeLog_(std::move(writeLog)) {}

void ListenerControl::Open() {
  std::string error;
  listener_.setMaxConnections(static_cast<std::size_t>(settings_.config().maxTerminals));
  const bool opened = listener_.open(settings_.port(), error);
  writeLog_(std::string("AtivarServer: ") +
            (listener_.isListening() ? "servidor ativo" : "servidor inativo"));
  if (!opened) throw std::runtime_error(error);
}

void ListenerControl::Close() {
  listener_.close();
  writeLog_("servidor desativado.");
}

void ListenerControl::Restart(const std::string& message) {
  view_.addReceivedAt(LinePriority::Error, "Erro Conex\xE3o: " + message);
  // An error raised while the listener restarts (or while its failure is being
  // shown) is only shown: restarting again from here could go on forever.
  if (restarting_) return;
  FlagScope restarting(restarting_);

  std::string failure;
  try {
    Close();
  } catch (const std::exception& error) {
    failure = error.what();
  }
  try {
    Open();
  } catch (const std::exception& error) {
    if (failure.empty()) failure = error.what();
  }
  if (listener_.isListening()) view_.addReceived("Conex\xE3o Servidor Reiniciada.");
  if (!failure.empty()) view_.showError(failure);
  if (activity_) activity_->listenerRestarted(message, listener_.isListening());
}

}  // namespace mts
