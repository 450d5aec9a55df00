#pragma once

#include <exception>
#include <optional>
#include <string>

#include "production/CardKind.h"
#include "production/TRetorno.h"

namespace mts {

// What the production module takes from the terminals and gives back: a badge
// looked up, a card posted. Plain values, copied between the event loop and
// the database workers.

// An employee, as a badge logs him in.
struct Employee {
  std::string code;    // FUNCIONARIO.CODIGO_FU
  std::string name;    // whole, as stored
  std::string sector;  // empty when he has none
};

// What a badge look-up found.
struct BadgeOutcome {
  std::optional<Employee> employee;  // nothing when no active employee has the badge
  // What failed when the look-up could not answer (a database error); null
  // otherwise, and then `employee` is the answer.
  std::exception_ptr failure;
};

// A card code typed or read at a terminal, for the employee logged in there.
struct CardRequest {
  std::string code;            // already rewritten from its keypad form
  std::string employeeCode;    // becomes the posting's Funcionario
  std::string employeeSector;  // the sector of the employee at the terminal
};

// What became of a card.
struct CardOutcome {
  TRetorno answer;  // posted, or refused with the reason
  // The kind that was posted (an operation card that completed its sector
  // posts a whole card or a sub-card); nothing when refused.
  std::optional<CardKind> postedKind;
  std::string sector;                // the identified card's sector; empty when not identified
  std::optional<CardKind> cardKind;  // the kind as identified; nothing when not identified
  // What failed (a database error, a writer that failed), with nothing of the
  // card recorded; null when `answer` is the card's answer.
  std::exception_ptr failure;
};

}  // namespace mts
