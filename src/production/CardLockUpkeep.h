#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "dataaccess/firebird/Connection.h"

namespace mts {

// What the server may do to its own lock table (INI, BDADOS-CONFIG).
struct CardLockTableSettings {
  // CRIAR-TABELA-BLOQUEIO: S (the default) lets the server create what is
  // missing of BLOQUEIO_CHAVE when it attaches; N leaves that to
  // db/upgrade-card-locks.sql.
  bool create = true;
  // DIAS-BLOQUEIO: a key's row is deleted once no card used it for this many
  // days (at least 1).
  int days = 30;
};

// One database worker's care of the lock table (CardLockTable): creates what
// is missing of it when the worker attaches, and runs a round of clean-up at
// most once a minute from the worker's idle checks. What it created is
// reported through `notice` (for the log), once, by the worker that made it.
class CardLockUpkeep {
 public:
  using Notice = std::function<void(const std::string& line)>;
  using Clock = std::chrono::steady_clock;

  CardLockUpkeep(CardLockTableSettings settings, Notice notice)
      : settings_(settings), notice_(std::move(notice)) {}

  // At every attach. Throws db::DatabaseError when the table cannot be made.
  void OnAttach(db::Connection& connection);
  // At an idle check; a round of clean-up when this worker's minute is over.
  // Throws only when the database is out of reach; a clean-up that fails
  // otherwise is reported through `notice` (once while it fails alike).
  void OnCheck(db::Connection& connection, Clock::time_point now = Clock::now());

 private:
  CardLockTableSettings settings_;
  Notice notice_;
  Clock::time_point nextCleanUp_{};
  std::string lastFailure_;  // of the clean-up, as last logged
};

}  // namespace mts
