#pragma once

#include <functional>
#include <string>

#include "server/ProductionWorkers.h"
#include "server/SchemaReports.h"
#include "server/ServerActivity.h"
#include "server/ServerView.h"

namespace mts {

// Tells whether the database workers reach the database, and what it lacks:
// the window, the log and the activity. The first time it is out of reach is a start-up error,
// shown as one; later ones are notices. The view is the server's and must
// outlive it. Event-loop thread only.
class DatabaseReachReport {
 public:
  // Appends one line to the log.
  using LogWriter = std::function<void(const std::string& line)>;

  DatabaseReachReport(ServerView& view, LogWriter writeLog);

  // Who is told; null tells nobody. Not owned.
  void setActivity(ServerActivity* activity) { activity_ = activity; }

  // From the workers, on the event loop, each time the state changes.
  void StateChanged(const DatabaseState& state);
  // From the workers' schema checks, on the event loop: what the database
  // lacks is an error, reported once each time it changes (the log, the
  // window or standard error, the status page), and once more when nothing is
  // missing any more.
  void SchemaChecked(const SchemaReports::Missing& found);

 private:
  ServerView& view_;
  LogWriter writeLog_;
  ServerActivity* activity_ = nullptr;
  // Whether the database was ever reported out of reach.
  bool downShown_ = false;
  SchemaReports schemaReports_;
};

}  // namespace mts
