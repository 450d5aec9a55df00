#include "production/CardKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace mts {
namespace {

TEST(CardKindTest, EachKindHasOneLetterCodeAndNothingElseNamesAKind) {
  const struct {
    CardKind kind;
    std::string_view letter;
  } kinds[] = {
      {CardKind::WholeCard, "F"},          {CardKind::SubCard, "S"},  {CardKind::BoxLabel, "T"},
      {CardKind::SubProductionLabel, "I"}, {CardKind::CutCard, "FC"}, {CardKind::Operation, "O"},
  };
  for (const auto& c : kinds) {
    SCOPED_TRACE(c.letter);
    EXPECT_EQ(CardKindLetter(c.kind), c.letter);
    EXPECT_EQ(CardKindFromLetter(c.letter), c.kind);
  }
  for (const std::string_view other : {"", "f", "C", "F ", "FCO", "s"}) {
    EXPECT_EQ(CardKindFromLetter(other), std::nullopt) << "\"" << other << "\"";
  }
}

// Totals ordered by kind read as they would ordered by letter.
TEST(CardKindTest, KindsOrderAsTheirLetters) {
  for (CardKind a : {CardKind::WholeCard, CardKind::CutCard, CardKind::SubProductionLabel,
                     CardKind::Operation, CardKind::SubCard, CardKind::BoxLabel}) {
    for (CardKind b : {CardKind::WholeCard, CardKind::CutCard, CardKind::SubProductionLabel,
                       CardKind::Operation, CardKind::SubCard, CardKind::BoxLabel}) {
      EXPECT_EQ(a < b, CardKindLetter(a) < CardKindLetter(b));
    }
  }
}

}  // namespace
}  // namespace mts
