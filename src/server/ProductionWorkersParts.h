#pragma once

// The parts of the database workers (ProductionWorkers), shared by the files
// that hold them: the pool itself (ProductionWorkers.cpp), the reserve workers
// (ReserveWorkers.cpp), the health check (HealthCheck.cpp), the database-reach
// state (DatabaseReach.cpp) and the deadline watcher (DeadlineWatcher.cpp).
// They share one mutex, which guards every member below unless said
// otherwise. Private to those files.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/ProductionWorkers.h"
#include "server/WorkerJob.h"

namespace mts {

using WorkerClock = std::chrono::steady_clock;

// What the loop thread owns: whether answers may still run there, and the
// newest state change reported. Shared with every continuation posted to the loop,
// so that one running after Stop finds the door closed.
struct LoopSide {
  std::atomic<bool> open{true};
  std::mutex mutex;
  std::uint64_t reportedChange =
      0;  // the newest change applied; older ones arriving late are stale
  ProductionWorkers::StateChanged stateChanged;
};

struct ProductionWorkers::Impl {
  using Clock = WorkerClock;

  enum class Reach { Unknown, Up, Down };

  // What the watcher sees of one worker. Guarded by `mutex`, except
  // `cancelling`.
  struct Slot {
    // Held by the watcher around Cancel, and by the worker to end a call or
    // drop its production: Cancel only ever reaches the call it was meant for,
    // on a production that still exists.
    std::mutex cancelling;
    ProductionModule* production = nullptr;
    bool busy = false;
    std::uint64_t call = 0;  // counts the worker's calls, to tell them apart
    int cancels = 0;         // of this call: 1 after Cancel(false), 2 after Cancel(true)
    Clock::time_point nextCancel;
    Clock::time_point heldFrom;  // when this call, still running, counts as held
    bool held = false;           // the watcher found it running past heldFrom
  };

  // What one worker thread owns.
  struct Worker {
    std::size_t index;
    Slot& slot;
    std::unique_ptr<ProductionModule> production;
    bool started = false;
    Clock::time_point lastUsed{};  // reserves: when their last request ended
  };

  struct Task {
    std::unique_ptr<Job> job;  // null for a health check
  };

  struct DueCancel {
    Slot* slot;
    std::uint64_t call;
    bool hard;
  };

  Impl(ProductionWorkersSettings s, MakeProduction m, PostToLoop p, StateChanged changed);

  // --- the pool (ProductionWorkers.cpp) ---
  void Launch();
  void Submit(std::unique_ptr<Job> job);
  void Stop();
  // Runs `work` on the loop, unless the workers are stopped by then.
  void Post(std::function<void()> work);
  void Work(std::size_t index);
  // Waits for a request, or for a health check to be due. Empty when stopping.
  std::optional<Task> NextTask();
  // A worker waits for work; counted as free meanwhile, so that reserves leave
  // the queue to it.
  void WaitIdle(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until);
  void DropProduction(Worker& worker);
  void RunRequest(Worker& worker, Job& job);
  // Runs the job and reports what its outcome says of the database. The
  // failure's copies held here end before the answer is posted, so the
  // answer's copy is the last one and the loop thread alone frees it.
  void RunOnWorker(Worker& worker, Job& job);
  // Makes and starts the worker's production when it has not succeeded yet.
  // The failure, or null once started.
  std::exception_ptr EnsureStarted(Worker& worker);
  void Touch();

  // --- the reserve workers (ReserveWorkers.cpp) ---
  void Reserve(std::size_t index, std::size_t rank);
  // The next request for reserve number `rank` (from 0): only while no worker
  // is free and more than `rank` calls are held. A task without a job: the
  // reserve has been idle long enough to let its connection go. Empty when
  // stopping.
  std::optional<Task> NextReserveTask(const Worker& worker, std::size_t rank);
  // Calls running past their held time, as the watcher last found them.
  std::size_t HeldCalls() const;

  // --- the health check (HealthCheck.cpp) ---
  // Attaches when the worker has not yet; otherwise one light round trip.
  void RunCheck(Worker& worker, bool scheduled);

  // --- the database-reach state (DatabaseReach.cpp) ---
  // What failed, in words.
  static std::string DescribeFailure(const std::exception_ptr& failure);
  // True when the failure is a database error that lost the connection.
  static bool LostConnection(const std::exception_ptr& failure);
  // The failure a request gets while the database is known to be out of
  // reach: classified as a lost connection, so the terminal words it as one.
  static std::exception_ptr OutOfReach(const std::string& detail);
  std::exception_ptr RefusalWhileDown();
  // Reports a change of state to the loop; repeats are not reported.
  void ReportState(Reach now, const std::string& what);

  // --- the deadline watcher (DeadlineWatcher.cpp) ---
  void BeginCall(Worker& worker);
  // True when the call needed its link given up: the database did not answer
  // even the cancel.
  bool EndCall(Worker& worker);
  // The watcher thread: cancels a call past its deadline, and gives up the
  // link when the cancel itself is not answered in time.
  void Watch();
  void Cancel(const DueCancel& cancel);

  ProductionWorkersSettings settings;
  MakeProduction make;
  PostToLoop postToLoop;
  std::shared_ptr<LoopSide> loop;

  std::mutex mutex;
  std::condition_variable wake;         // idle workers
  std::condition_variable watcherWake;  // the watcher
  std::condition_variable reserveWake;  // idle reserves
  std::deque<std::unique_ptr<Job>> queue;
  std::vector<std::unique_ptr<Slot>> slots;
  bool stopping = false;
  bool watcherStopping = false;
  // When the watcher will next look, unless woken (max: only when woken).
  Clock::time_point watcherDue = Clock::time_point::max();
  bool checkRunning = false;
  std::size_t idleWorkers = 0;  // workers (not reserves) waiting for work
  Clock::time_point lastActivity;
  Reach reach = Reach::Unknown;
  std::string detail;
  std::uint64_t changes = 0;

  std::vector<std::thread> workers;
  std::thread watcher;
};

}  // namespace mts
