#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "production/ProductionModule.h"

namespace mts {

// A badge or a card waiting for, or running on, a worker.
class Job {
 public:
  virtual ~Job() = default;
  // Calls production; never throws. Answers the failure, null on success.
  virtual std::exception_ptr Run(ProductionModule& production) = 0;
  // Makes the answer this failure alone, without running.
  virtual void Fail(std::exception_ptr failure) = 0;
  // The continuation that hands the answer over (once).
  virtual std::function<void()> Answer() = 0;
};

template <class Outcome>
class RequestJob final : public Job {
 public:
  using Call = std::function<Outcome(ProductionModule&)>;
  using Answered = std::function<void(Outcome)>;

  RequestJob(Call call, Answered answered)
      : call_(std::move(call)), answered_(std::move(answered)) {}

  std::exception_ptr Run(ProductionModule& production) override {
    // Production reports its failures in the outcome; anything thrown all the
    // same becomes the outcome's failure rather than ending the worker.
    try {
      outcome_ = call_(production);
    } catch (...) {
      Fail(std::current_exception());
    }
    return outcome_.failure;
  }

  void Fail(std::exception_ptr failure) override {
    outcome_ = Outcome{};
    outcome_.failure = std::move(failure);
  }

  std::function<void()> Answer() override {
    return [answered = std::move(answered_), outcome = std::move(outcome_)]() mutable {
      answered(std::move(outcome));
    };
  }

 private:
  Call call_;
  Answered answered_;
  Outcome outcome_;
};

}  // namespace mts
