#pragma once

#include <optional>
#include <string_view>

namespace mts {

// The kinds of card a terminal posts. Each has a letter code, written to
// PRODUCAO_SETOR.TIPO_ATUALIZACAO_PS, listed in SETOR.TIPO_ATU_PRODUCAO_SETOR_SE
// and shown on the status page; nothing else works with the letters.
//
// Declared in the order of their letters, so that anything ordered by kind
// reads as it would ordered by letter.
enum class CardKind {
  WholeCard,           // "F"
  CutCard,             // "FC"
  SubProductionLabel,  // "I"
  Operation,           // "O": an operation-by-sector card
  SubCard,             // "S"
  BoxLabel,            // "T": a collective box label
};

// The kind's letter code.
std::string_view CardKindLetter(CardKind kind);
// The kind a letter code names; nothing for any other text.
std::optional<CardKind> CardKindFromLetter(std::string_view letter);

}  // namespace mts
