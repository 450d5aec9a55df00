#include "server/ModuleWorkerProduction.h"

#include <utility>

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

ModuleWorkerProduction::ModuleWorkerProduction(db::ConnectionSettings settings,
                                               CardLockTableSettings lockTable,
                                               CardLockUpkeep::Notice notice,
                                               SchemaWatch::Report schema)
    : connection_(std::move(settings)),
      lockTable_(lockTable, std::move(notice)),
      schema_(std::move(schema)) {}

ModuleWorkerProduction::~ModuleWorkerProduction() = default;

void ModuleWorkerProduction::Start() {
  if (started_) return;
  // The server's own lock table, before anything that needs it.
  lockTable_.AoAnexar(connection_);
  // What the database lacks, named before anything reads from it.
  schema_.AoAnexar(connection_);
  module_.DataModuleCreate();
  started_ = true;
}

void ModuleWorkerProduction::CheckDatabase() {
  if (!started_) {
    Start();
    return;
  }
  try {
    connection_.query("SELECT 1 FROM RDB$DATABASE");
  } catch (...) {
    schema_.ConexaoPerdida();
    throw;
  }
  // The schema check again after a reattach or while something is missing,
  // and the lock table's clean-up, ride on the idle checks.
  schema_.AoVerificar(connection_);
  lockTable_.AoVerificar(connection_);
}

void ModuleWorkerProduction::Cancel(bool hard) {
  connection_.cancelOperation(hard ? db::CancelMode::Abort : db::CancelMode::Raise);
}

BadgeOutcome ModuleWorkerProduction::LookUpBadge(const std::string& badge) {
  BadgeOutcome outcome = module_.LookUpBadge(badge);
  NoteLostConnection(outcome.failure);
  return outcome;
}

CardOutcome ModuleWorkerProduction::PostCard(const CardRequest& request) {
  CardOutcome outcome = module_.PostCard(request);
  NoteLostConnection(outcome.failure);
  return outcome;
}

void ModuleWorkerProduction::NoteLostConnection(const std::exception_ptr& failure) {
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const db::DatabaseError& error) {
    if (error.connectionLost()) schema_.ConexaoPerdida();
  } catch (...) {
    // Not the database's: the outcome carries it to the terminal as it is.
  }
}

}  // namespace mts
