/*
 * Runs the schema check at attach. On later idle checks it runs again only after a reattach, or
 * once a minute while objects stay missing.
 */
#include "production/SchemaWatch.h"

#include "production/ProductionStatements.h"

namespace mts {

void SchemaWatch::OnAttach(db::Connection& connection, Clock::time_point now) {
  Check(connection, now);
}

void SchemaWatch::OnCheck(db::Connection& connection, Clock::time_point now) {
  if (reattached_ || (missing_ && now >= nextCheck_)) Check(connection, now);
}

void SchemaWatch::Check(db::Connection& connection, Clock::time_point now) {
  const SchemaCheckResult result = CheckSchema(connection, ProductionStatements());
  // These flags and the next check time are updated only after CheckSchema returns. A throwing
  // check therefore leaves the next idle check due again.
  reattached_ = false;
  missing_ = !result.ready();
  nextCheck_ = now + std::chrono::minutes(1);
  if (report_) report_(result);
}

}  // namespace mts
