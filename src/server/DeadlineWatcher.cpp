// The deadline watcher: cancels a call past its deadline, gives up the link
// when the cancel itself is not answered in time, and marks calls held for the
// reserve workers.
#include "server/ProductionWorkersParts.h"

namespace mts {

void ProductionWorkers::Impl::BeginCall(Worker& worker) {
  {
    std::lock_guard lock(mutex);
    Slot& slot = worker.slot;
    slot.busy = true;
    ++slot.call;
    slot.cancels = 0;
    const Clock::time_point now = Clock::now();
    slot.nextCancel = now + settings.deadline;
    slot.held = false;
    slot.heldFrom = settings.reserves > 0 ? now + settings.heldAfter : Clock::time_point::max();
    // The watcher is woken only when this call's next event comes before the
    // one it sleeps towards: under steady work it wakes about once per
    // deadline (or held time), not once per call.
    const Clock::time_point first = std::min(slot.nextCancel, slot.heldFrom);
    if (first >= watcherDue) return;
    watcherDue = first;
  }
  watcherWake.notify_all();
}

bool ProductionWorkers::Impl::EndCall(Worker& worker) {
  // Waits for a Cancel in progress: it must not outlast the call it was for.
  std::scoped_lock lock(worker.slot.cancelling, mutex);
  worker.slot.busy = false;
  return worker.slot.cancels >= 2;
}

void ProductionWorkers::Impl::Watch() {
  std::unique_lock lock(mutex);
  while (!watcherStopping) {
    const Clock::time_point now = Clock::now();
    std::vector<DueCancel> due;
    std::optional<Clock::time_point> next;
    bool newlyHeld = false;
    for (auto& slot : slots) {
      if (!slot->busy) continue;
      if (!slot->held && slot->heldFrom != Clock::time_point::max()) {
        if (slot->heldFrom <= now) {
          slot->held = true;
          newlyHeld = true;
        } else if (!next || slot->heldFrom < *next) {
          next = slot->heldFrom;
        }
      }
      if (slot->cancels >= 2) continue;
      if (slot->nextCancel <= now) {
        due.push_back({slot.get(), slot->call, slot->cancels == 1});
        ++slot->cancels;
        slot->nextCancel = now + settings.hardCancelAfter;
      } else if (!next || slot->nextCancel < *next) {
        next = slot->nextCancel;
      }
    }
    if (newlyHeld && !queue.empty()) reserveWake.notify_all();
    if (!due.empty()) {
      lock.unlock();
      for (const DueCancel& cancel : due) Cancel(cancel);
      lock.lock();
      continue;
    }
    watcherDue = next.value_or(Clock::time_point::max());
    if (next)
      watcherWake.wait_until(lock, *next);
    else
      watcherWake.wait(lock);
  }
}

void ProductionWorkers::Impl::Cancel(const DueCancel& cancel) {
  std::lock_guard cancelling(cancel.slot->cancelling);
  ProductionModule* production = nullptr;
  {
    std::lock_guard lock(mutex);
    if (!cancel.slot->busy || cancel.slot->call != cancel.call) return;  // it ended meanwhile
    production = cancel.slot->production;
  }
  if (!production) return;  // still being made: nothing to cancel yet
  try {
    production->Cancel(cancel.hard);
  } catch (...) {
    // A cancel that failed leaves the call running: the next stage (giving
    // up the link) follows on time, and after that the call can only end by
    // itself. Nothing else here can act on it.
  }
}

}  // namespace mts
