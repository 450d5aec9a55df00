#pragma once

#include <string>
#include <vector>

#include "dataaccess/datasets/NamedStatement.h"
#include "dataaccess/firebird/Connection.h"

namespace mts {

// The server's own lock table, BLOQUEIO_CHAVE: one row per lock key (see
// CardLock), made on the key's first use and dated by its last use. Only the
// shop-floor server reads or writes it; the ERP's tables are never touched
// here.
//
//   CHAVE_BC  VARCHAR(60) NOT NULL, the primary key
//   USADA_BC  TIMESTAMP NOT NULL, when a card last locked the key
//
// One row, kMarcaLimpeza, is not a key: its date is when a server last
// claimed a round of clean-up, so that servers sharing the database clean
// one at a time.
class CardLockTable {
 public:
  static constexpr const char* kTabela = "BLOQUEIO_CHAVE";
  static constexpr const char* kMarcaLimpeza = "#LIMPEZA";
  // Keys deleted by one round of clean-up, at most.
  static constexpr int kLote = 100;

  // Creates what is missing of the table (the table, its date column, the
  // clean-up row), each piece in a transaction of its own; a piece another
  // server made meanwhile counts as there. Returns what it created, for the
  // log, or an empty text when the table was whole. Throws db::DatabaseError
  // when a piece is still missing after trying. Outside any transaction.
  static std::string Create(db::Connection& connection);

  // One round of clean-up: when no server claimed one within the last
  // minute, deletes up to kLote keys not used for `dias` days, each in a
  // statement of its own, so that a card never waits behind the clean-up;
  // a key a card holds meanwhile is left for a later round. Returns how many
  // were deleted. Outside any transaction.
  static int CleanUp(db::Connection& connection, int dias);

  // The statements the server sends to the table while it serves cards.
  static std::vector<NamedStatement> Statements();
};

}  // namespace mts
