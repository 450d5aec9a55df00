/*
 * Records the operations done on a card's sub-card in a sector, and tells whether all of that
 * sector's required operations are recorded. GravarProdSetorOperacao opens the recorded operations
 * of the card, sub-card and sector into a cached dataset and appends the new one there.
 * OperacoesSetorConcluidas then checks each required operation against that same open dataset. It
 * therefore relies on an earlier GravarProdSetorOperacao or AbrirProdSetorOperacao for the same
 * card.
 */
#include "production/cards/SectorOperations.h"

#include <vector>

#include "dataaccess/datasets/DatasetText.h"

namespace mts {

namespace {

// The value order must match the index fields set in the constructor, because findKey looks up by
// position.
std::vector<db::Value> operationKey(const TDadosAtuProducao& dados, const std::string& operacao) {
  return {dados.Prog, dados.Ficha, dados.SubFicha, dados.Setor, operacao};
}

// Required operations are filtered by programme, card and sector only, because that table has no
// sub-card column.
std::string sqlOperacaoFichaText() {
  return sqlLines(
      {"SELECT * FROM PRODUCAO_OP_SETOR O WHERE O.PROG_OS = :PROG AND O.FICHA_OS = "
       ":FICHA AND O.SETOR_OS = :SETOR"});
}

std::vector<std::string> cdsProdSetorOperacaoLines() {
  return {"SELECT * FROM PRODUCAO_SETOR_OPERACAO SO",
          "WHERE SO.PROG_SO = :PROG AND SO.FICHA_SO = :FICHA",
          "AND SO.SUBFICHA_SO = :SUBFICHA AND SO.SETOR_SO = :SETOR"};
}

}  // namespace

SectorOperations::SectorOperations() : sqlOperacaoFicha(sqlOperacaoFichaText()) {
  cdsProdSetorOperacao.setSQL(cdsProdSetorOperacaoLines());
  // This index over the five key fields is what lets findKey find one recorded operation.
  cdsProdSetorOperacao.setIndexFieldNames("PROG_SO;FICHA_SO;SUBFICHA_SO;SETOR_SO;OPERACAO_SO");
}

void SectorOperations::DefinirConexao(db::Connection& connection) {
  sqlOperacaoFicha.setConnection(&connection);
  cdsProdSetorOperacao.setSQLConnection(&connection);
}

void SectorOperations::AbrirProdSetorOperacao(const TDadosAtuProducao& dados) {
  cdsProdSetorOperacao.openWith({{"PROG", dados.Prog},
                                 {"FICHA", dados.Ficha},
                                 {"SUBFICHA", dados.SubFicha},
                                 {"SETOR", dados.Setor}});
}

void SectorOperations::GravarProdSetorOperacao(const TDadosAtuProducao& dados) {
  AbrirProdSetorOperacao(dados);
  // A repeated operation returns without error and without a new row, so posting the same
  // operation card twice records it once.
  if (cdsProdSetorOperacao.findKey(operationKey(dados, dados.Operacao))) {
    return;  // already recorded: never a second row
  }

  cdsProdSetorOperacao.append();
  cdsProdSetorOperacao.setValue("ID_SO", 0);
  cdsProdSetorOperacao.setValue("PROG_SO", dados.Prog);
  cdsProdSetorOperacao.setValue("FICHA_SO", dados.Ficha);
  cdsProdSetorOperacao.setValue("SUBFICHA_SO", dados.SubFicha);
  cdsProdSetorOperacao.setValue("SETOR_SO", dados.Setor);
  cdsProdSetorOperacao.setValue("OPERACAO_SO", dados.Operacao);
  cdsProdSetorOperacao.setValue("FUNCIONARIO_SO", dados.Funcionario);
  cdsProdSetorOperacao.setValue("DATA_ATUALIZACAO_SO", dados.DataHora);
  cdsProdSetorOperacao.setValue("QTDE_SO", dados.Qtde);
  // post only puts the row into the dataset. applyUpdates is what sends it to the database.
  cdsProdSetorOperacao.post();
  try {
    cdsProdSetorOperacao.applyUpdates();
  } catch (...) {
    // The refused row must not stay in the list, where it would count as
    // recorded; closing drops it. The error goes on to the caller.
    cdsProdSetorOperacao.close();
    throw;
  }
}

bool SectorOperations::OperacoesSetorConcluidas(const TDadosAtuProducao& dados) {
  sqlOperacaoFicha.openWith({{"PROG", dados.Prog}, {"FICHA", dados.Ficha}, {"SETOR", dados.Setor}});

  // The required operations carry no sub-card; the recorded ones do, so each
  // sub-card completes its own set. Nothing loaded means nothing recorded.
  bool concluidas = true;
  // An empty list of required operations leaves concluidas true. With A and B required and only A
  // recorded, the search for B fails and the result is false.
  for (const db::Row& necessaria : sqlOperacaoFicha.rows()) {
    if (!cdsProdSetorOperacao.active() ||
        !cdsProdSetorOperacao.findKey(operationKey(dados, necessaria.text("OPERACAO_OS")))) {
      concluidas = false;
      break;
    }
  }
  // Only the required-operations query is closed here. The recorded operations stay open for later
  // look-ups.
  sqlOperacaoFicha.close();
  return concluidas;
}

// The dataset's lines are joined the same way its SQL was set, so the schema check prepares the
// text the dataset opens.
std::vector<NamedStatement> SectorOperations::Statements() {
  return {{"SectorOperations.sqlOperacaoFicha", sqlOperacaoFichaText()},
          {"SectorOperations.cdsProdSetorOperacao",
           dataset_text::joinLines(cdsProdSetorOperacaoLines())}};
}

}  // namespace mts
