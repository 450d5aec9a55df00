// Whether the database answers, as the workers last found it, and how each
// change reaches the loop.
#include "server/ProductionWorkersParts.h"

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

std::string ProductionWorkers::Impl::DescribeFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

bool ProductionWorkers::Impl::LostConnection(const std::exception_ptr& failure) {
  if (!failure) return false;
  try {
    std::rethrow_exception(failure);
  } catch (const db::DatabaseError& e) {
    return e.connectionLost();
  } catch (...) {
    return false;
  }
}

std::exception_ptr ProductionWorkers::Impl::OutOfReach(const std::string& detail) {
  return std::make_exception_ptr(
      db::DatabaseError("The database is out of reach: " + detail, /*connectionLost=*/true));
}

std::exception_ptr ProductionWorkers::Impl::RefusalWhileDown() {
  std::lock_guard lock(mutex);
  return reach == Reach::Down ? OutOfReach(detail) : nullptr;
}

void ProductionWorkers::Impl::ReportState(Reach now, const std::string& what) {
  DatabaseState state;
  std::uint64_t change = 0;
  {
    std::lock_guard lock(mutex);
    if (reach == now) return;
    reach = now;
    detail = what;
    change = ++changes;
    state.up = now == Reach::Up;
    state.detail = what;
  }
  // Changes from different workers may reach the loop out of order: the
  // loop keeps the newest and ignores older ones arriving after it.
  Post([loop = loop, change, state] {
    {
      std::lock_guard lock(loop->mutex);
      if (change <= loop->reportedChange) return;
      loop->reportedChange = change;
    }
    if (loop->stateChanged) loop->stateChanged(state);
  });
}

}  // namespace mts
