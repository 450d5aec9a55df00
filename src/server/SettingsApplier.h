#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "dataaccess/firebird/Connection.h"
#include "server/RegConnections.h"
#include "server/ServerConfig.h"
#include "server/ServerView.h"
#include "server/TerminalScreen.h"

namespace mts {

// Reads the settings file and applies it to what the server runs with: the
// terminals with LEDs (registry), the protocol, keyboard and LED timings
// (screen), the status panels (view) and the database workers' connection
// settings. Each problem of the file is shown as a notice and logged. The
// registry, screen and view are the server's and must outlive it. Event-loop
// thread only.
class SettingsApplier {
 public:
  // Appends one line to the log.
  using LogWriter = std::function<void(const std::string& line)>;

  SettingsApplier(RegConnections& registry, TerminalScreen& screen, ServerView& view,
                  LogWriter writeLog);

  // Whether an error in the settings (see ConfigProblem) makes Apply throw.
  void setRefuseErrors(bool refuse) { refuseErrors_ = refuse; }

  // Reads the file and applies it. Throws the start-up error when no database
  // is configured, or when errors are refused and the file has one; the LED
  // settings are applied all the same.
  void Apply(const std::filesystem::path& iniFile);

  const ServerConfig& config() const { return config_; }
  // The terminal port of the settings last applied whole; 0 before.
  int port() const { return port_; }
  const db::ConnectionSettings& connectionSettings() const { return connectionSettings_; }

 private:
  void ApplyLedSettings();
  void ApplyConnectionSettings();

  RegConnections& registry_;
  TerminalScreen& screen_;
  ServerView& view_;
  LogWriter writeLog_;
  bool refuseErrors_ = false;

  ServerConfig config_;
  int port_ = 0;
  db::ConnectionSettings connectionSettings_;
};

}  // namespace mts
