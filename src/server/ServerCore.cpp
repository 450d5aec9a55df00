/*
 * Wires the server's parts together and runs its start-up, shutdown and terminal events on the
 * event loop. The constructor gives each part callbacks into the core, so log lines, notices and
 * received lines all reach the log and the view through one place. FormCreate opens the log,
 * applies the settings and opens the listener, and only then starts the database workers; a
 * failure at any step skips the steps after it and is shown. Worker notices and schema reports are
 * posted back to the loop and dropped once the core is gone, tracked through a weak pointer to
 * workerNotices_.
 */
#include "server/ServerCore.h"

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "dataaccess/firebird/DatabaseError.h"
#include "production/TdmAtuProducao.h"
#include "server/ClientConnect.h"

namespace mts {
namespace {

// True inside a catch handler of a database error: the error handler is
// called from there, and only the exception itself tells a database failure
// from a socket or file one.
bool HandlingDatabaseError() {
  // With no exception being handled there is nothing to test, so the answer is false; rethrowing
  // the captured one lets the catch clauses sort it by type.
  const std::exception_ptr current = std::current_exception();
  if (!current) return false;
  try {
    std::rethrow_exception(current);
  } catch (const db::DatabaseError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Members are built in the header's declaration order; screen_ takes the parameter timer because
// timer_ is declared after it and is not yet bound at that point.
ServerCore::ServerCore(ServerPaths paths, ServerView& view, TerminalListener& listener,
                       EventTimer& timer, LocalClock clock)
    : paths_(std::move(paths)),
      view_(view),
      Server_(listener),
      clock_(std::move(clock)),
      log_([this](const std::string& line) { view_.showNotice(line); }),
      screen_(TerminalSettings{}, timer, [this](const std::string& message) { WriteLog(message); }),
      timer_(timer),
      settings_(RegConnections_, screen_, view_,
                [this](const std::string& line) { WriteLog(line); }),
      listener_(Server_, settings_, view_, [this](const std::string& line) { WriteLog(line); }),
      database_(view_, [this](const std::string& line) { WriteLog(line); }),
      production_([this](std::function<void()> work) { timer_.post(std::move(work)); },
                  [this](const DatabaseState& state) { database_.StateChanged(state); }),
      submission_(
          screen_, production_, [this](const std::string& line) { AddReceived(line); },
          [this](const std::string& line) { WriteLog(line); }),
      input_(RegConnections_, screen_, submission_,
             [this](const std::string& line) { view_.addReceivedAt(LinePriority::Trace, line); }) {}

// Members are destroyed in reverse declaration order, which would release input_ and submission_
// before production_.
ServerCore::~ServerCore() {
  // The workers go first: none may answer into what is released below.
  production_.Stop();
}

// The same pointer goes to every part that reports activity, so a null silences them all together.
void ServerCore::setActivity(ServerActivity* activity) {
  activity_ = activity;
  listener_.setActivity(activity);
  database_.setActivity(activity);
  submission_.setActivity(activity);
  input_.setActivity(activity);
}

// Only LoadParam and AtivarServer mark the settings unusable; a log that cannot be opened is just
// shown. In either case the workers are not started, so workers() stays null.
void ServerCore::FormCreate() {
  try {
    log_.Open(paths_.logFolder, clock_);
    LoadParam();
    try {
      AtivarServer();
    } catch (const std::exception&) {
      // A listener that cannot open means the terminal port cannot be used; the flag is set and
      // the error rethrown to the outer handler, which shows it.
      settingsUnusable_ = true;
      throw;
    }
    StartWorkers();
  } catch (const std::exception& error) {
    view_.showError(error.what());
  }
}

// Reads the settings LoadParam applied, so it must run after a successful LoadParam.
void ServerCore::StartWorkers() {
  const ServerConfig& config = settings_.config();
  ProductionWorkersSettings settings;
  settings.workers = static_cast<std::size_t>(config.databaseWorkers);
  settings.deadline = std::chrono::seconds(config.operationDeadlineSeconds);
  // One worker is the single thread of old, reserves and all.
  settings.reserves = settings.workers >= 2 ? settings.workers : 0;
  const db::ConnectionSettings connection = settings_.connectionSettings();
  // The lock table's settings, and its notices (a table created) for the log.
  const CardLockTableSettings lockTable{config.createLockTable, config.lockKeyDays};
  // Called from the workers; WriteLog is event-loop only, so the write is posted there, and the
  // weak pointer turns a line arriving after the core's destruction into nothing.
  const CardLockUpkeep::Notice notice =
      [this, alive = std::weak_ptr<int>(workerNotices_)](const std::string& line) {
        timer_.post([this, alive, line] {
          if (alive.lock()) WriteLog(line);
        });
      };
  // The workers' schema checks, reported on the loop.
  const SchemaWatch::Report schema =
      [this, alive = std::weak_ptr<int>(workerNotices_)](const SchemaCheckResult& result) {
        // The names and lines are copied out here, so the posted task never refers to result after
        // this call returns.
        const SchemaReports::Missing found{result.Names(), result.Lines()};
        timer_.post([this, alive, found] {
          if (alive.lock()) database_.SchemaChecked(found);
        });
      };
  // The factory ignores the worker's index, so every worker gets a module built from the same
  // copied connection, lock-table settings and callbacks.
  production_.Start(settings, [connection, lockTable, notice, schema](std::size_t) {
    return std::make_unique<TdmAtuProducao>(connection, WorkerUpkeep{lockTable, notice, schema});
  });
}

void ServerCore::FormShow() {
  errorHandlerInstalled_ = true;
}

void ServerCore::FormClose() {
  // A second call returns here, so the workers and the listener are stopped at most once.
  if (closed_) return;
  closed_ = true;
  production_.Stop();
  DesativarServer();
}

void ServerCore::LoadParam() {
  try {
    settings_.Apply(paths_.iniFile);
  } catch (const std::exception&) {
    // A missing settings file leaves the default database "ERRO", so Apply throws and this flag is
    // set too.
    settingsUnusable_ = true;
    throw;
  }
}

void ServerCore::AtivarServer() {
  listener_.Open();
}

void ServerCore::DesativarServer() {
  listener_.Close();
}

void ServerCore::ServerException(const std::string& message) {
  listener_.Restart(message);
}

void ServerCore::WriteLog(const std::string& message) {
  log_.Write(message);
}

void ServerCore::ReopenLog() {
  if (!log_.isOpen()) return;
  log_.Reopen();
  AddReceived("Log reaberto: " + log_.fileName().string());
}

void ServerCore::AddReceived(const std::string& line) {
  view_.addReceived(line);
}

void ServerCore::ClientConnect(const std::shared_ptr<TerminalConnection>& connection) {
  // A terminal seen for the first time gets a new entry in the view's list; a reconnect reuses its
  // record.
  ConnectedTerminal terminal =
      mts::ClientConnect(RegConnections_, screen_, connection, Server_.activeConnections());
  if (terminal.IsNewTerminal) view_.addTerminalListEntry(terminal.ListEntry);
  if (activity_) activity_->terminalConnected(terminal.TerminalNumber, connection->remoteAddress());
}

void ServerCore::ClientDisconnect(const std::shared_ptr<TerminalConnection>& connection) {
  if (!activity_) return;
  // A negative number means no record has this address, and nothing is reported.
  const int terminal = RegConnections_.FindTerminal(connection->remoteAddress());
  if (terminal >= 0) activity_->terminalDisconnected(terminal);
}

void ServerCore::ServerClientRead(const std::shared_ptr<TerminalConnection>& connection,
                                  const std::string& unit) {
  input_.ServerClientRead(connection, unit);
}

void ServerCore::ConnectionNotice(const std::string& message) {
  view_.addReceivedAt(LinePriority::Warning, message);
  WriteLog(message);
}

void ServerCore::HandleError(const std::string& message) {
  // A database failure is reported to the activity before the listener is restarted or the error
  // box is shown.
  if (activity_ && HandlingDatabaseError()) activity_->databaseError(message, true);
  if (errorHandlerInstalled_) {
    ServerException(message);
  } else {
    view_.showError(message);
  }
}

}  // namespace mts
