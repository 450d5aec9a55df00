#pragma once

#include <functional>
#include <string>

#include "production/CardOutcome.h"

namespace mts {

// Badges and cards handed to production without waiting: each answer comes
// back through its continuation, on the event-loop thread, once production
// has it. The server's database workers (ProductionWorkers) are the one
// implementation; tests of the terminal side use a fake.
//
// The caller keeps at most one badge or card of a terminal in flight; the
// continuation is called exactly once per request, unless the requests are
// stopped first (then it may never be called).
class ProductionRequests {
 public:
  using BadgeAnswer = std::function<void(BadgeOutcome)>;
  using CardAnswer = std::function<void(CardOutcome)>;

  virtual ~ProductionRequests() = default;

  virtual void LookUpBadge(const std::string& badge, BadgeAnswer answer) = 0;
  virtual void PostCard(const CardRequest& request, CardAnswer answer) = 0;
};

}  // namespace mts
