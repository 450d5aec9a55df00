/*
 * Turns the workers' reach and schema reports into log lines, view messages and activity calls.
 * The first loss of reach is shown as an error and later losses as notices.
 */
#include "server/DatabaseReachReport.h"

#include <optional>
#include <utility>

namespace mts {

DatabaseReachReport::DatabaseReachReport(ServerView& view, LogWriter writeLog)
    : view_(view), writeLog_(std::move(writeLog)) {}

void DatabaseReachReport::StateChanged(const DatabaseState& state) {
  if (state.up) {
    if (activity_) activity_->databaseReachable();
    // Recovery is shown in the view only once a loss has been shown; downShown_ is never reset, so
    // every later recovery is shown too.
    if (downShown_) view_.addReceived("Banco de dados acess\xEDvel novamente.");
    return;
  }
  if (activity_) activity_->databaseUnreachable(state.detail);
  writeLog_("Banco de dados inacess\xEDvel: " + state.detail);
  if (!downShown_) {
    downShown_ = true;
    view_.showError(state.detail);
  } else {
    view_.showNotice("Banco de dados inacess\xEDvel: " + state.detail);
  }
}

void DatabaseReachReport::SchemaChecked(const SchemaReports::Missing& found) {
  const std::optional<SchemaReports::Missing> changed = schemaReports_.Update(found);
  if (!changed) return;
  if (activity_) activity_->databaseSchema(changed->names, changed->lines);
  if (changed->lines.empty()) {
    const std::string mended = "O banco de dados tem agora tudo o que o servidor precisa.";
    writeLog_(mended);
    view_.showNotice(mended);
    return;
  }
  std::string shown;
  for (const std::string& line : changed->lines) {
    writeLog_(line);
    // Each missing line is logged on its own and also joined with newlines into the one error
    // shown, so two lines become "a\nb".
    shown += (shown.empty() ? "" : "\n") + line;
  }
  view_.showError(shown);
}

}  // namespace mts
