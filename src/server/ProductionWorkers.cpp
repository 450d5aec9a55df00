/*
 * Runs badge and card requests on database worker threads, each with its own production module,
 * plus reserve threads and a deadline watcher. Submit queues jobs under the shared mutex, or
 * refuses them at once while the database is marked down. Idle workers take queued jobs, or one
 * health check at a time once healthInterval has passed. Every answer goes back to the event loop
 * through Post, which drops it once the loop side is closed. Stop drops queued jobs unanswered and
 * joins the workers before the watcher.
 */
#include "server/ProductionWorkers.h"

#include <stdexcept>

#include "server/ProductionWorkersParts.h"

namespace mts {

ProductionWorkers::Impl::Impl(ProductionWorkersSettings s, MakeProduction m, PostToLoop p,
                              StateChanged changed)
    : settings(s),
      make(std::move(m)),
      postToLoop(std::move(p)),
      loop(std::make_shared<LoopSide>()) {
  // At least one worker always runs, even when the settings ask for none.
  settings.workers = std::max<std::size_t>(settings.workers, 1);
  loop->stateChanged = std::move(changed);
  // One slot per worker and per reserve, workers first and then reserves; the watcher scans all of
  // them.
  for (std::size_t i = 0; i < settings.workers + settings.reserves; ++i)
    slots.push_back(std::make_unique<Slot>());
  lastActivity = Clock::now();
}

void ProductionWorkers::Impl::Launch() {
  watcher = std::thread([this] { Watch(); });
  for (std::size_t i = 0; i < settings.workers; ++i) workers.emplace_back([this, i] { Work(i); });
  for (std::size_t r = 0; r < settings.reserves; ++r)
    workers.emplace_back([this, r] { Reserve(settings.workers + r, r); });
}

void ProductionWorkers::Impl::Submit(std::unique_ptr<Job> job) {
  std::exception_ptr refusal;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;  // dropped unanswered, like the queue at Stop
    if (reach != Reach::Down) {
      queue.push_back(std::move(job));
      wake.notify_one();
      // With no idle worker and some call held past heldAfter, the reserves are woken to take the
      // new job.
      if (idleWorkers == 0 && HeldCalls() > 0) reserveWake.notify_all();
      return;
    }
    refusal = OutOfReach(detail);
  }
  job->Fail(refusal);
  Post(job->Answer());
}

void ProductionWorkers::Impl::Stop() {
  std::deque<std::unique_ptr<Job>> dropped;
  {
    std::lock_guard lock(mutex);
    stopping = true;
    dropped.swap(queue);
  }
  // With the loop side closed, answers still posted by finishing workers are discarded rather than
  // run.
  loop->open = false;
  wake.notify_all();
  reserveWake.notify_all();
  for (auto& worker : workers)
    if (worker.joinable()) worker.join();
  // The watcher goes last: a running call may need its cancel to end.
  {
    std::lock_guard lock(mutex);
    watcherStopping = true;
  }
  watcherWake.notify_all();
  if (watcher.joinable()) watcher.join();
}

void ProductionWorkers::Impl::Post(std::function<void()> work) {
  // Checked again inside the posted task, because Stop may close the loop after the task was
  // posted but before it runs.
  if (!loop->open) return;
  postToLoop([loop = loop, work = std::move(work)] {
    if (loop->open) work();
  });
}

void ProductionWorkers::Impl::Work(std::size_t index) {
  Worker worker{index, *slots[index], nullptr, false};
  // Attach at once, so the first request finds the worker ready.
  RunCheck(worker, /*scheduled=*/false);
  while (std::optional<Task> task = NextTask()) {
    if (task->job)
      RunRequest(worker, *task->job);
    else
      RunCheck(worker, /*scheduled=*/true);
  }
  DropProduction(worker);
}

auto ProductionWorkers::Impl::NextTask() -> std::optional<Task> {
  std::unique_lock lock(mutex);
  for (;;) {
    if (stopping) return std::nullopt;
    if (!queue.empty()) {
      Task task{std::move(queue.front())};
      queue.pop_front();
      lastActivity = Clock::now();
      return task;
    }
    // Only one scheduled check runs at a time across all workers; the others wait until it ends.
    if (checkRunning) {
      WaitIdle(lock, std::nullopt);  // woken when the check ends, a request comes or Stop
      continue;
    }
    // Each dequeued job, finished request and check resets lastActivity, so with a 30-second
    // interval the check comes 30 seconds after the last of them.
    const Clock::time_point due = lastActivity + settings.healthInterval;
    if (Clock::now() >= due) {
      checkRunning = true;
      lastActivity = Clock::now();
      return Task{};
    }
    WaitIdle(lock, due);
  }
}

void ProductionWorkers::Impl::WaitIdle(std::unique_lock<std::mutex>& lock,
                                       std::optional<Clock::time_point> until) {
  ++idleWorkers;
  if (until)
    wake.wait_until(lock, *until);
  else
    wake.wait(lock);
  --idleWorkers;
}

void ProductionWorkers::Impl::DropProduction(Worker& worker) {
  {
    // Holding both locks makes a Cancel in progress finish before the module it would use is
    // released.
    std::scoped_lock lock(worker.slot.cancelling, mutex);
    worker.slot.production = nullptr;
  }
  worker.production.reset();  // detaches here, on the thread that attached
  worker.started = false;
}

void ProductionWorkers::Impl::RunRequest(Worker& worker, Job& job) {
  // A request queued before the database went out of reach is answered
  // like one arriving now, rather than waiting on the database.
  if (std::exception_ptr refusal = RefusalWhileDown()) {
    job.Fail(std::move(refusal));
    Post(job.Answer());
    return;
  }
  RunOnWorker(worker, job);
  Post(job.Answer());
  Touch();
}

void ProductionWorkers::Impl::RunOnWorker(Worker& worker, Job& job) {
  BeginCall(worker);
  std::exception_ptr startFailure = EnsureStarted(worker);
  // When the module could not start, the job is not run; the start failure is reported as out of
  // reach instead.
  std::exception_ptr failure = startFailure ? nullptr : job.Run(*worker.production);
  // EndCall tells whether the watcher reached its second, hard cancel for this call.
  const bool unanswered = EndCall(worker);

  if (startFailure) {
    const std::string what = DescribeFailure(startFailure);
    ReportState(Reach::Down, what);
    job.Fail(OutOfReach(what));
  } else if (LostConnection(failure) || (failure && unanswered)) {
    // A database that answered not even the cancel is out of reach for the
    // requests after this one too, until a check finds it back.
    ReportState(Reach::Down, DescribeFailure(failure));
  } else {
    // Whatever else failed, the database answered.
    ReportState(Reach::Up, {});
  }
}

std::exception_ptr ProductionWorkers::Impl::EnsureStarted(Worker& worker) {
  if (worker.started) return nullptr;
  try {
    if (!worker.production) {
      std::unique_ptr<ProductionModule> made = make(worker.index);
      // A null module becomes a failure here, so it marks the database down like any other start
      // failure.
      if (!made) throw std::logic_error("no production was made for a database worker");
      // Publishing the pointer under both locks means the watcher's Cancel sees either null or a
      // module the worker already owns.
      std::scoped_lock lock(worker.slot.cancelling, mutex);
      worker.slot.production = made.get();
      worker.production = std::move(made);
    }
    worker.production->Start();
    worker.started = true;
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

void ProductionWorkers::Impl::Touch() {
  std::lock_guard lock(mutex);
  lastActivity = Clock::now();
}

namespace {

// The answer to a request made before the workers started.
template <typename Outcome>
Outcome NotStarted() {
  Outcome outcome;
  outcome.failure =
      std::make_exception_ptr(std::runtime_error("M\xF3"
                                                 "dulo de produ\xE7\xE3o n\xE3o iniciado."));
  return outcome;
}

}  // namespace

ProductionWorkers::ProductionWorkers(PostToLoop postToLoop, StateChanged stateChanged)
    : postToLoop_(std::move(postToLoop)), stateChanged_(std::move(stateChanged)) {}

ProductionWorkers::ProductionWorkers(ProductionWorkersSettings settings, MakeProduction make,
                                     PostToLoop postToLoop, StateChanged stateChanged)
    : ProductionWorkers(std::move(postToLoop), std::move(stateChanged)) {
  Start(settings, std::move(make));
}

ProductionWorkers::~ProductionWorkers() {
  Stop();
}

void ProductionWorkers::Start(ProductionWorkersSettings settings, MakeProduction make) {
  Stop();
  // Each Start builds a new Impl; the previous one has already been stopped.
  auto impl = std::make_shared<Impl>(settings, std::move(make), postToLoop_, stateChanged_);
  try {
    impl->Launch();
  } catch (...) {
    // Launch may throw after some threads have started; Stop joins those before rethrowing, so
    // impl_ never holds a half-started pool.
    impl->Stop();  // joins the threads that did start
    throw;
  }
  impl_ = std::move(impl);
  running_ = true;
}

void ProductionWorkers::LookUpBadge(const std::string& badge, BadgeAnswer answer) {
  if (!impl_) {
    // Without a pool the answer is given at once, on the caller's thread, with a not-started
    // failure.
    answer(NotStarted<BadgeOutcome>());
    return;
  }
  impl_->Submit(std::make_unique<RequestJob<BadgeOutcome>>(
      [badge](ProductionModule& production) { return production.LookUpBadge(badge); },
      std::move(answer)));
}

void ProductionWorkers::PostCard(const CardRequest& request, CardAnswer answer) {
  if (!impl_) {
    answer(NotStarted<CardOutcome>());
    return;
  }
  impl_->Submit(std::make_unique<RequestJob<CardOutcome>>(
      [request](ProductionModule& production) { return production.PostCard(request); },
      std::move(answer)));
}

void ProductionWorkers::Stop() {
  // impl_ is kept, so later requests still reach the stopped pool, where Submit drops them
  // unanswered.
  if (impl_) impl_->Stop();
  running_ = false;
}

}  // namespace mts
