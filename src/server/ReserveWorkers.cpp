// Reserve workers: they stand in for workers held by one call (see
// ProductionWorkersSettings::reserves).
#include "server/ProductionWorkersParts.h"

namespace mts {

void ProductionWorkers::Impl::Reserve(std::size_t index, std::size_t rank) {
  // A reserve starts with no production, so it holds no database connection until a request first
  // needs one.
  Worker worker{index, *slots[index], nullptr, false};
  while (std::optional<Task> task = NextReserveTask(worker, rank)) {
    if (task->job) {
      RunRequest(worker, *task->job);
      // lastUsed starts the reserveIdle countdown, after which NextReserveTask hands back a task
      // with no job to release the connection.
      worker.lastUsed = Clock::now();
    } else {
      DropProduction(worker);
    }
  }
  DropProduction(worker);
}

auto ProductionWorkers::Impl::NextReserveTask(const Worker& worker, std::size_t rank)
    -> std::optional<Task> {
  std::unique_lock lock(mutex);
  for (;;) {
    if (stopping) return std::nullopt;
    // A reserve takes a request only when no worker is idle and more calls are held than its rank.
    // With two held calls, reserves 0 and 1 may take work and reserve 2 keeps waiting.
    if (!queue.empty() && idleWorkers == 0 && HeldCalls() > rank) {
      Task task{std::move(queue.front())};
      queue.pop_front();
      return task;
    }
    if (worker.production) {
      const Clock::time_point release = worker.lastUsed + settings.reserveIdle;
      if (Clock::now() >= release) return Task{};
      reserveWake.wait_until(lock, release);
    } else {
      // With no connection there is nothing to release, so the reserve sleeps until reserveWake is
      // notified, with no time limit.
      reserveWake.wait(lock);
    }
  }
}

std::size_t ProductionWorkers::Impl::HeldCalls() const {
  // A slot counts only while it is both busy and flagged held.
  return static_cast<std::size_t>(std::count_if(
      slots.begin(), slots.end(), [](const auto& slot) { return slot->busy && slot->held; }));
}

}  // namespace mts
