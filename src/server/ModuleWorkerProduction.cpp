#include "server/ModuleWorkerProduction.h"

#include <utility>

namespace mts {

ModuleWorkerProduction::ModuleWorkerProduction(db::ConnectionSettings settings,
                                               CardLockTableSettings lockTable,
                                               CardLockUpkeep::Notice notice)
    : connection_(std::move(settings)), lockTable_(lockTable, std::move(notice)) {}

ModuleWorkerProduction::~ModuleWorkerProduction() = default;

void ModuleWorkerProduction::Start() {
  if (started_) return;
  // The server's own lock table, before anything that needs it.
  lockTable_.AoAnexar(connection_);
  module_.DataModuleCreate();
  started_ = true;
}

void ModuleWorkerProduction::CheckDatabase() {
  if (!started_) {
    Start();
    return;
  }
  connection_.query("SELECT 1 FROM RDB$DATABASE");
  // The lock table's clean-up rides on the idle checks.
  lockTable_.AoVerificar(connection_);
}

void ModuleWorkerProduction::Cancel(bool hard) {
  connection_.cancelOperation(hard ? db::CancelMode::Abort : db::CancelMode::Raise);
}

BadgeOutcome ModuleWorkerProduction::LookUpBadge(const std::string& badge) {
  return module_.LookUpBadge(badge);
}

CardOutcome ModuleWorkerProduction::PostCard(const CardRequest& request) {
  return module_.PostCard(request);
}

}  // namespace mts
