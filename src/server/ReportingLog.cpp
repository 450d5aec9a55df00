/*
 * Wraps the server log so that a failed write never reaches the caller. The first failure is
 * reported once, and the next successful write reports that logging works again; failing_ carries
 * that state between writes. Reopen writes a line at once, so the reopened file is tried straight
 * away.
 */
#include "server/ReportingLog.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace mts {

ReportingLog::ReportingLog(StateReporter reportState) : reportState_(std::move(reportState)) {}

void ReportingLog::Open(const std::filesystem::path& folder, LocalClock clock) {
  log_.emplace(folder, std::move(clock));
}

void ReportingLog::Write(const std::string& message) {
  if (!log_) throw std::logic_error("WriteLog before start-up fixed the log file");
  try {
    log_->WriteLog(message);
  } catch (const std::exception& error) {
    // While already failing, further failures are dropped silently, so one outage gives one
    // report.
    if (failing_) return;
    failing_ = true;
    reportState_(std::string("Log inacess\xEDvel, terminais continuam atendidos: ") + error.what());
    return;
  }
  if (!failing_) return;
  failing_ = false;
  reportState_("Log gravado novamente: " + log_->fileName().string());
}

void ReportingLog::Reopen() {
  if (!log_) return;
  log_->Reopen();
  Write("Log reaberto.");
}

std::filesystem::path ReportingLog::fileName() const {
  return log_ ? log_->fileName() : std::filesystem::path();
}

}  // namespace mts
