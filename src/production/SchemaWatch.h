#pragma once

#include <chrono>
#include <functional>

#include "dataaccess/firebird/Connection.h"
#include "production/SchemaCheck.h"

namespace mts {

// One database worker's schema check (CheckSchema over every statement the
// server sends): at attach, again once the worker finds the database back
// after losing it, and once a minute while something is missing, so that a
// database mended while the server runs is found without a restart. Each
// result goes to `report`, on the worker's thread.
class SchemaWatch {
 public:
  using Report = std::function<void(const SchemaCheckResult& result)>;
  using Clock = std::chrono::steady_clock;

  explicit SchemaWatch(Report report) : report_(std::move(report)) {}

  // At attach. Throws db::DatabaseError when the database is out of reach.
  void OnAttach(db::Connection& connection, Clock::time_point now = Clock::now());
  // At an idle check that reached the database.
  void OnCheck(db::Connection& connection, Clock::time_point now = Clock::now());
  // The connection was lost: the next check that reaches the database is a
  // reattach, and checks again.
  void ConnectionLost() { reattached_ = true; }

 private:
  void Check(db::Connection& connection, Clock::time_point now);

  Report report_;
  bool missing_ = false;
  bool reattached_ = false;
  Clock::time_point nextCheck_{};
};

}  // namespace mts
