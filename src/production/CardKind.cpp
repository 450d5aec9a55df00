/*
 * Translates between card kinds and their letter codes through the one table kLetters, searched
 * from the start in either direction.
 */
#include "production/CardKind.h"

#include <array>
#include <utility>

namespace mts {

namespace {

constexpr std::array<std::pair<CardKind, std::string_view>, 6> kLetters = {{
    {CardKind::WholeCard, "F"},
    {CardKind::CutCard, "FC"},
    {CardKind::SubProductionLabel, "I"},
    {CardKind::Operation, "O"},
    {CardKind::SubCard, "S"},
    {CardKind::BoxLabel, "T"},
}};

}  // namespace

std::string_view CardKindLetter(CardKind kind) {
  for (const auto& [known, letter] : kLetters) {
    if (known == kind) return letter;
  }
  return {};
}

std::optional<CardKind> CardKindFromLetter(std::string_view letter) {
  for (const auto& [kind, known] : kLetters) {
    // A letter must match exactly: "F" never matches "FC", nor "f" "F".
    if (known == letter) return kind;
  }
  return std::nullopt;
}

}  // namespace mts
