#include "production/CardLockTable.h"

#include <functional>

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

namespace {

constexpr const char* kTabelaExiste =
    "select 1 as HA from RDB$RELATIONS where RDB$RELATION_NAME = 'BLOQUEIO_CHAVE'";
constexpr const char* kColunaExiste =
    "select 1 as HA from RDB$RELATION_FIELDS "
    "where RDB$RELATION_NAME = 'BLOQUEIO_CHAVE' and RDB$FIELD_NAME = 'USADA_BC'";
constexpr const char* kMarcaExiste = "select 1 as HA from BLOQUEIO_CHAVE where CHAVE_BC = :MARCA";

constexpr const char* kCreateTable =
    "create table BLOQUEIO_CHAVE (CHAVE_BC VARCHAR(60) NOT NULL, "
    "USADA_BC TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL, "
    "CONSTRAINT PK_BLOQUEIO_CHAVE PRIMARY KEY (CHAVE_BC))";
constexpr const char* kCreateColumn =
    "alter table BLOQUEIO_CHAVE add USADA_BC TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL";
// Dated long ago, so that the first round of clean-up may run at once.
constexpr const char* kCreateMark =
    "insert into BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC) "
    "values (:MARCA, timestamp '2000-01-01 00:00:00')";

// Claims the round: only one server's update finds the mark older than a
// minute; one that runs at the same moment waits, then fails with a conflict.
constexpr const char* kReservarLimpeza =
    "update BLOQUEIO_CHAVE set USADA_BC = current_timestamp "
    "where CHAVE_BC = :MARCA and USADA_BC < dateadd(-1 minute to current_timestamp)";
constexpr const char* kChavesVelhas =
    "select first 100 CHAVE_BC from BLOQUEIO_CHAVE "
    "where USADA_BC < dateadd(:DIAS day to current_timestamp) and CHAVE_BC <> :MARCA";
constexpr const char* kApagarChave =
    "delete from BLOQUEIO_CHAVE "
    "where CHAVE_BC = :CHAVE and USADA_BC < dateadd(:DIAS day to current_timestamp)";

static_assert(CardLockTable::kLote == 100, "kChavesVelhas selects kLote keys");

bool Existe(db::Connection& connection, const char* sql, const db::Params& params = {}) {
  return !connection.query(sql, params).empty();
}

// Runs one piece of the table's creation on its own. When it fails because
// another server (or another worker) made the same piece meanwhile, the
// piece is there and that is enough; any other failure goes on.
bool CreatePiece(db::Connection& connection, const char* sql, const db::Params& params,
                 const std::function<bool()>& existe) {
  try {
    connection.execute(sql, params);
    return true;
  } catch (const db::DatabaseError& error) {
    if (error.connectionLost() || error.cancelled() || !existe()) throw;
    return false;
  }
}

}  // namespace

std::string CardLockTable::Create(db::Connection& connection) {
  std::string criado;
  const auto anotar = [&criado](const char* peca) {
    criado += criado.empty() ? peca : std::string(", ") + peca;
  };
  const db::Params marca{{"MARCA", kMarcaLimpeza}};
  if (!Existe(connection, kTabelaExiste)) {
    if (CreatePiece(connection, kCreateTable, {},
                    [&] { return Existe(connection, kTabelaExiste); })) {
      anotar("a tabela");
    }
  } else if (!Existe(connection, kColunaExiste)) {
    if (CreatePiece(connection, kCreateColumn, {},
                    [&] { return Existe(connection, kColunaExiste); })) {
      anotar("a coluna USADA_BC");
    }
  }
  if (!Existe(connection, kMarcaExiste, marca)) {
    if (CreatePiece(connection, kCreateMark, marca,
                    [&] { return Existe(connection, kMarcaExiste, marca); })) {
      anotar("a linha de limpeza");
    }
  }
  if (criado.empty()) return {};
  return "Criado no banco o que faltava da tabela de bloqueio de fichas BLOQUEIO_CHAVE: " + criado +
         ".";
}

int CardLockTable::CleanUp(db::Connection& connection, int dias) {
  try {
    if (connection.execute(kReservarLimpeza, {{"MARCA", kMarcaLimpeza}}) == 0) return 0;
  } catch (const db::DatabaseError& error) {
    // Another server claimed the round at the same moment: it cleans.
    if (error.conflict()) return 0;
    throw;
  }
  const db::ResultSet velhas =
      connection.query(kChavesVelhas, {{"DIAS", -dias}, {"MARCA", kMarcaLimpeza}});
  int apagadas = 0;
  for (const db::Row& velha : velhas) {
    try {
      apagadas +=
          connection.execute(kApagarChave, {{"CHAVE", velha.text("CHAVE_BC")}, {"DIAS", -dias}});
    } catch (const db::DatabaseError& error) {
      // A card locked the key meanwhile: it is in use again, and stays.
      if (!error.conflict()) throw;
    }
  }
  return apagadas;
}

std::vector<NamedStatement> CardLockTable::Statements() {
  return {{"CardLockTable.ReservarLimpeza", kReservarLimpeza},
          {"CardLockTable.ChavesVelhas", kChavesVelhas},
          {"CardLockTable.ApagarChave", kApagarChave}};
}

}  // namespace mts
