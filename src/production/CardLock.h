#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/datasets/NamedStatement.h"
#include "dataaccess/firebird/Connection.h"
#include "dataaccess/firebird/Value.h"
#include "production/TDadosAtuProducao.h"
#include "production/recording/ItemRelease.h"

namespace mts {

// How many slots the card lock of earlier versions hashed keys to (rows of
// BLOQUEIO_FICHA). Kept to name the keys that used to share a slot.
inline constexpr std::int32_t kCardLockSlots = 4096;

// What identifies a card for every writer that may post it at the same time,
// as lock keys. Whole cards, sub-cards, sub-production labels and operation
// cards: their programme card, whose postings their checks read. Box labels:
// their programme card and their order item (`item`, when the label has one),
// so that two boxes of one item take turns and the last one releases the item
// once. Cut cards: the cut card itself.
std::vector<std::string> CardLockKeys(const TDadosAtuProducao& card,
                                      const std::optional<BoxLabelOrderItem>& item);

// The slot earlier versions locked for a key (FNV-1a modulo kCardLockSlots).
std::int32_t CardLockSlot(std::string_view key);

// Locks a card's keys, each its own row of BLOQUEIO_CHAVE (CardLockTable),
// inside the connection's open transaction (SELECT ... WITH LOCK): another
// transaction that locks the same key waits until this one ends (for at most
// the lock timeout) and then takes it without a conflict; different keys
// never wait for each other. Keys are taken in ascending order, so two cards
// with keys in common cannot deadlock on them.
//
// A key's row is made on its first use, outside the card's transaction
// (CreateRows): Lock stops at the first key without a row and says which,
// the caller ends the transaction, makes the rows and starts again.
class CardLock {
 public:
  struct Locked {
    // The database's time when the last key was locked (nothing when there
    // are no keys, or when one was missing).
    std::optional<db::Timestamp> now;
    // The first key found without a row: the keys before it are locked, the
    // rest are not.
    std::optional<std::string> missing;
  };

  // The statements it sends, by name (see NamedStatement).
  static std::vector<NamedStatement> Statements();

  void DefinirConexao(db::Connection& connection) { connection_ = &connection; }
  // Throws db::DatabaseError when a lock fails (a lock wait that ran out).
  Locked Lock(const std::vector<std::string>& keys);
  // Makes the rows of the keys that have none, each in a transaction of its
  // own (a row another server made at the same moment counts as made).
  // Outside any transaction; throws db::DatabaseError when a row cannot be
  // made.
  void CreateRows(const std::vector<std::string>& keys);

 private:
  db::Connection* connection_ = nullptr;
};

}  // namespace mts
