#include "production/CardUnitOfWork.h"

#include <stdexcept>

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

void CardUnitOfWork::DefinirConexao(db::Connection& connection) {
  connection_ = &connection;
  lock_.DefinirConexao(connection);
}

TRetorno CardUnitOfWork::Run(const std::vector<std::string>& keys, const Work& work) {
  if (connection_ == nullptr) throw std::logic_error("card unit of work has no connection");
  int rowsMade = 0;
  for (int attempt = 1;;) {
    try {
      std::optional<TRetorno> answer = RunOnce(keys, work);
      if (answer) return *answer;
    } catch (const db::DatabaseError& error) {
      if (!error.conflict() || attempt == kAttempts || StillHeld(error)) throw;
      ++attempt;
      continue;
    }
    // A key without its lock row (its first card, or one the clean-up just
    // deleted): made outside the card's transaction, then the card starts
    // again. Not a conflict: it does not count as an attempt.
    if (++rowsMade > kAttempts) {
      throw db::DatabaseError("BLOQUEIO_CHAVE: the lock rows of the card could not be made");
    }
    lock_.CreateRows(keys);
  }
}

std::optional<TRetorno> CardUnitOfWork::RunOnce(const std::vector<std::string>& keys,
                                                const Work& work) {
  db::Transaction transaction(*connection_);
  const CardLock::Locked locked = lock_.Lock(keys);
  if (locked.missing) return std::nullopt;  // rolled back by the transaction's end
  const ServerClock::HoraDaFicha horaDaFicha(locked.now ? clock_ : nullptr,
                                             locked.now.value_or(db::Timestamp{}));
  TRetorno answer = work();
  transaction.commit();
  return answer;
}

bool CardUnitOfWork::StillHeld(const db::DatabaseError& conflict) {
  if (conflict.concurrentTransaction() == 0) return false;
  try {
    return !connection_
                ->query(
                    "select MON$TRANSACTION_ID from MON$TRANSACTIONS "
                    "where MON$TRANSACTION_ID = :ID",
                    {{"ID", conflict.concurrentTransaction()}})
                .empty();
  } catch (const db::DatabaseError&) {
    // Unknown: taken as still held, so that the card is answered now rather
    // than after another lock timeout.
    return true;
  }
}

}  // namespace mts
