#include "production/CardLock.h"

#include <algorithm>
#include <stdexcept>

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

namespace {

// The clock comes with the lock: read once the wait is over, it dates the
// card by the moment it got its turn, and costs no statement of its own.
constexpr const char* kLockKey =
    "select cast('now' as TIMESTAMP) as DATA_HORA, "
    "case when USADA_BC < current_date then 1 else 0 end as ANTIGA "
    "from BLOQUEIO_CHAVE where CHAVE_BC = :CHAVE with lock";
// The key's date moves once a day at most: the clean-up reads days.
constexpr const char* kMarkUse =
    "update BLOQUEIO_CHAVE set USADA_BC = current_timestamp where CHAVE_BC = :CHAVE";
constexpr const char* kKeyExists = "select 1 as HA from BLOQUEIO_CHAVE where CHAVE_BC = :CHAVE";
constexpr const char* kMakeKey =
    "insert into BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC) values (:CHAVE, current_timestamp)";

std::vector<std::string> InOrder(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace

std::vector<std::string> CardLockKeys(const TDadosAtuProducao& card,
                                      const std::optional<BoxLabelOrderItem>& item) {
  if (card.TipoAtualizacao == CardKind::CutCard) return {"FC " + std::to_string(card.IdFichaCorte)};
  std::vector<std::string> keys = {"FICHA " + card.Prog + "/" + card.Ficha};
  if (item) keys.push_back("ITEM " + item->PEDIDO_CX + "/" + item->ITEMPED_CX);
  return keys;
}

std::int32_t CardLockSlot(std::string_view key) {
  // FNV-1a, 32 bits: stable across processes and builds.
  std::uint32_t hash = 2166136261u;
  for (const char c : key) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::int32_t>(hash % static_cast<std::uint32_t>(kCardLockSlots));
}

CardLock::Locked CardLock::Lock(const std::vector<std::string>& keys) {
  if (connection_ == nullptr) throw std::logic_error("card lock has no connection");
  Locked locked;
  for (const std::string& key : InOrder(keys)) {
    const db::ResultSet row = connection_->query(kLockKey, {{"CHAVE", key}});
    if (row.empty()) {
      locked.missing = key;
      return locked;
    }
    if (row.front().integer("ANTIGA") != 0) connection_->execute(kMarkUse, {{"CHAVE", key}});
    locked.now = row.front().timestamp("DATA_HORA");
  }
  return locked;
}

void CardLock::CreateRows(const std::vector<std::string>& keys) {
  if (connection_ == nullptr) throw std::logic_error("card lock has no connection");
  if (connection_->inTransaction()) {
    throw std::logic_error("card lock rows are made outside the card's transaction");
  }
  for (const std::string& key : InOrder(keys)) {
    if (!connection_->query(kKeyExists, {{"CHAVE", key}}).empty()) continue;
    try {
      connection_->execute(kMakeKey, {{"CHAVE", key}});
    } catch (const db::DatabaseError& error) {
      // Another server made the row at the same moment (its insert committed
      // first: a unique-key violation here). Whether it is there now decides.
      if (error.connectionLost() || error.cancelled() ||
          connection_->query(kKeyExists, {{"CHAVE", key}}).empty()) {
        throw;
      }
    }
  }
}

std::vector<NamedStatement> CardLock::Statements() {
  return {{"CardLock.Lock", kLockKey},
          {"CardLock.MarkUse", kMarkUse},
          {"CardLock.KeyExists", kKeyExists},
          {"CardLock.MakeKey", kMakeKey}};
}

}  // namespace mts
