#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "server/ServerLog.h"

namespace mts {

// The server's daily log as the rest of the server writes to it. A log that
// cannot be written (folder removed or read-only, disk full) must not stop
// the terminals: the failure is reported when it starts and when it ends, and
// the lines in between are lost. Event-loop thread only.
class ReportingLog {
 public:
  // Shows a line about the log's own state.
  using StateReporter = std::function<void(const std::string& line)>;

  explicit ReportingLog(StateReporter reportState);

  // Fixes the folder today's file is written to (start-up).
  void Open(const std::filesystem::path& folder, LocalClock clock);
  bool isOpen() const { return log_.has_value(); }

  // Appends the line; a failure to write is reported, never thrown. Throws
  // std::logic_error before Open.
  void Write(const std::string& message);
  // After the log file was moved away (rotation): the next line starts it
  // again, and says so. Does nothing before Open.
  void Reopen();
  // The file today's lines go to; empty before Open.
  std::filesystem::path fileName() const;

 private:
  StateReporter reportState_;
  std::optional<ServerLog> log_;
  bool failing_ = false;
};

}  // namespace mts
