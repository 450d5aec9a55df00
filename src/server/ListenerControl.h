#pragma once

#include <functional>
#include <string>

#include "server/ServerActivity.h"
#include "server/ServerView.h"
#include "server/SettingsApplier.h"
#include "server/TerminalListener.h"

namespace mts {

// The life cycle of the terminals' listening socket: opened on the port of the
// settings, closed, and restarted after an error escaped an event handler.
// Each step is logged. The listener, settings and view are the server's and
// must outlive it. Event-loop thread only.
class ListenerControl {
 public:
  // Appends one line to the log.
  using LogWriter = std::function<void(const std::string& line)>;

  ListenerControl(TerminalListener& listener, const SettingsApplier& settings, ServerView& view,
                  LogWriter writeLog);

  // Who is told about restarts; null tells nobody. Not owned.
  void setActivity(ServerActivity* activity) { activity_ = activity; }

  // AtivarServer: opens the socket on the configured port, with the
  // configured connection limit, and logs whether it listens; throws when it
  // could not.
  void Open();
  // DesativarServer: closes the socket and every terminal connection, then
  // logs it.
  void Close();
  // ServerException: shows the error in the received-data view and restarts
  // the listener. A failure while restarting is reported once and never
  // restarts again.
  void Restart(const std::string& message);

 private:
  TerminalListener& listener_;
  const SettingsApplier& settings_;
  ServerView& view_;
  LogWriter writeLog_;
  ServerActivity* activity_ = nullptr;
  bool restarting_ = false;
};

}  // namespace mts
