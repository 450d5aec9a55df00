#pragma once

#include <string>

#include "production/CardOutcome.h"

namespace mts {

// The production module as a database worker drives it: made, started and
// used on the worker's thread only, except Cancel. TdmAtuProducao is the
// module; the worker pool's own tests drive a fake.
//
// LookUpBadge and PostCard never throw: a refusal is in the outcome's answer,
// and what failed (the database, a writer) in its failure, with nothing of
// the card recorded.
class ProductionModule {
 public:
  virtual ~ProductionModule() = default;

  // Attaches and reads what the module needs (parameters, cached lists).
  // Called before the first request, and again before a request or a check
  // while it has not succeeded. Throws the database error; a module that
  // could not read everything still answers (it tries again when a card
  // needs it).
  virtual void Start() = 0;
  // One light round trip to the database; throws the database error when it
  // is out of reach (attaching again first when the link was lost).
  virtual void CheckDatabase() = 0;
  // From any thread, while the worker's thread runs a request: makes the
  // statement in progress fail at once, with its transaction rolled back.
  // `hard` gives up the link itself, for a database that does not answer even
  // the cancel (the request then fails as if the connection was lost).
  virtual void Cancel(bool hard) = 0;

  virtual BadgeOutcome LookUpBadge(const std::string& badge) = 0;
  virtual CardOutcome PostCard(const CardRequest& request) = 0;
};

}  // namespace mts
