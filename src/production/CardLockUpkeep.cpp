#include "production/CardLockUpkeep.h"

#include <algorithm>

#include "dataaccess/firebird/DatabaseError.h"
#include "dataaccess/firebird/UnknownObject.h"
#include "production/CardLockTable.h"

namespace mts {

void CardLockUpkeep::OnAttach(db::Connection& connection) {
  if (!settings_.create) return;
  const std::string created = CardLockTable::Create(connection);
  if (!created.empty() && notice_) notice_(created);
}

void CardLockUpkeep::OnCheck(db::Connection& connection, Clock::time_point now) {
  if (now < nextCleanUp_) return;
  nextCleanUp_ = now + std::chrono::minutes(1);
  try {
    CardLockTable::CleanUp(connection, std::max(settings_.days, 1));
    lastFailure_.clear();
  } catch (const db::DatabaseError& error) {
    // A database that is out of reach is the check's own failure. Anything
    // else (the table missing, with its creation forbidden) says nothing of
    // the database's reach: it is logged once, and the check stays good.
    if (error.connectionLost() || error.cancelled()) throw;
    // A table the database lacks is named by the schema check already.
    if (db::FindUnknownObject(error.what())) return;
    if (error.what() == lastFailure_) return;
    lastFailure_ = error.what();
    if (notice_) notice_("Limpeza da tabela BLOQUEIO_CHAVE falhou: " + lastFailure_);
  }
}

}  // namespace mts
