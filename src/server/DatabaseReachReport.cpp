#include "server/DatabaseReachReport.h"

#include <utility>

namespace mts {

DatabaseReachReport::DatabaseReachReport(ServerView& view, LogWriter writeLog)
    : view_(view), writeLog_(std::move(writeLog)) {}

void DatabaseReachReport::StateChanged(const DatabaseState& state) {
  if (state.up) {
    if (activity_) activity_->databaseReachable();
    if (downShown_) view_.addReceived("Banco de dados acess\xEDvel novamente.");
    return;
  }
  if (activity_) activity_->databaseError(state.detail, false);
  writeLog_("Banco de dados inacess\xEDvel: " + state.detail);
  if (!downShown_) {
    downShown_ = true;
    view_.showError(state.detail);
  } else {
    view_.showNotice("Banco de dados inacess\xEDvel: " + state.detail);
  }
}

}  // namespace mts
