// The health check an idle worker runs every healthInterval, and each worker
// once at start.
#include "server/ProductionWorkersParts.h"

namespace mts {

void ProductionWorkers::Impl::RunCheck(Worker& worker, bool scheduled) {
  BeginCall(worker);
  const bool wasStarted = worker.started;
  std::exception_ptr failure = EnsureStarted(worker);
  if (!failure && wasStarted) {
    try {
      worker.production->CheckDatabase();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  EndCall(worker);

  if (failure)
    ReportState(Reach::Down, DescribeFailure(failure));
  else
    ReportState(Reach::Up, {});
  {
    std::lock_guard lock(mutex);
    if (scheduled) checkRunning = false;
    lastActivity = Clock::now();
  }
  wake.notify_all();
}

}  // namespace mts
