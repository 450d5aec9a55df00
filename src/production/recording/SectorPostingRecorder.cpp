/*
 * Records one sector posting as a row of PRODUCAO_SETOR. GravarProducaoSetor first checks the date
 * and hour column names the request carries, then loads the card's postings in the sector through
 * postings_. It lets EscolherAlteracao decide between completing the exit of an existing row and
 * inserting a new row. Either way the statement must change exactly one row, or the call throws.
 * Statements lists the SQL texts, built with the fixed entry and exit columns.
 */
#include "production/recording/SectorPostingRecorder.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "dataaccess/datasets/ModuleQuery.h"
#include "production/recording/SectorPostingRules.h"
#include "production/stock/StockQuantity.h"

namespace mts {

namespace {

// Message for a write that did not change exactly one row; it names the card as Prog/Ficha and the
// sector.
std::string rowChangeFailed(const TDadosAtuProducao& dados) {
  return "A produ\xE7\xE3o da ficha " + dados.Prog + "/" + dados.Ficha + " no setor " +
         dados.Setor + " n\xE3o foi gravada.";
}

// The new row names the date and hour columns being filled; the other pair
// stays null. The names were checked by VerificarColunasDataHora.
std::string insertSql(const std::string& campoData, const std::string& campoHora) {
  // Column names cannot be bound as parameters, so they are spliced into the text. The parameters
  // are named after the columns, so the binding list in GravarProducaoSetor uses dados.CampoData
  // and dados.CampoHora as keys.
  return sqlLines(
      {"insert into PRODUCAO_SETOR (PROG_PS, FICHA_PS, SUBFICHA_PS, SETOR_PS, "
       "FUNCIONAR_PS,",
       "TIPO_OPERACAO_SETOR_PS, TIPO_ATUALIZACAO_PS, QTDE_PS, CODCXCOLET_PS, "
       "ID_SUBPROD_PS, ID_PS,",
       "DATA_BAIXA_MANUAL_PS, " + campoData + ", " + campoHora + ")",
       "values (:PROG_PS, :FICHA_PS, :SUBFICHA_PS, :SETOR_PS, :FUNCIONAR_PS,",
       ":TIPO_OPERACAO_SETOR_PS, :TIPO_ATUALIZACAO_PS, :QTDE_PS, :CODCXCOLET_PS, "
       ":ID_SUBPROD_PS, :ID_PS,",
       ":DATA_BAIXA_MANUAL_PS, :" + campoData + ", :" + campoHora + ")"});
}

// The row is found by its key alone: the other values it holds are not compared.
std::string updateExitSql(const std::string& campoData, const std::string& campoHora) {
  // The ID_PS bound here is the one EscolherAlteracao picked from the loaded postings.
  return sqlLines({"update PRODUCAO_SETOR set " + campoData + " = :" + campoData + ", " +
                       campoHora + " = :" + campoHora,
                   "where ID_PS = :ID_PS"});
}

}  // namespace

// Every statement this recorder sends goes through here, so a recorder with no connection fails
// with std::logic_error rather than dereferencing null.
db::Connection& SectorPostingRecorder::conexao() const {
  if (connection_ == nullptr) throw std::logic_error("sector posting recorder has no connection");
  return *connection_;
}

// Returns true when an existing row's exit was completed, false when a new row was inserted.
bool SectorPostingRecorder::GravarProducaoSetor(const TDadosAtuProducao& dados) {
  // This must run before any SQL text is built, because the two names become part of that text.
  VerificarColunasDataHora(dados.CampoData, dados.CampoHora);
  std::vector<LoadedSectorPosting> postings;
  for (const db::Row& row :
       postings_.PostagensDoSetor(dados.Prog, dados.Ficha, dados.Setor, dados.IdSubProd,
                                  dados.SubFicha, dados.PossuiSubFicha)) {
    // Each loaded posting carries its ID_PS and whether it already has an exit (DTSAIDA_PS not
    // null). It also carries the thing it posted, so EscolherAlteracao can match it against the
    // request.
    postings.push_back({row.integer("ID_PS"), !row.isNull("DTSAIDA_PS"), PostedThing::OfRow(row)});
  }
  // The choice depends on entry/exit mode, the column being filled and the request's PostedThing
  // compared with each loaded posting.
  const SectorPostingChange change = EscolherAlteracao(dados.BaixaSetorEntrada, dados.CampoData,
                                                       PostedThing::OfRequest(dados), postings);

  int changed = 0;
  if (change.kind == SectorPostingChange::Kind::CompleteExit) {
    // Only the date and hour pair is written. Both come from the same DataHora, with HoraMinuto
    // deriving the hour, so the two columns always agree.
    changed = conexao().execute(updateExitSql(dados.CampoData, dados.CampoHora),
                                {{dados.CampoData, dados.DataHora},
                                 {dados.CampoHora, HoraMinuto(dados.DataHora)},
                                 {"ID_PS", change.ID_PS}});
  } else {
    // The quantity is rounded to whole units by Arredondar, halves away from zero. For example,
    // 12.5 is stored as 13 and 267.49999999999997 as 268. The kind of card is stored as the single
    // letter CardKindLetter gives.
    changed = conexao().execute(
        insertSql(dados.CampoData, dados.CampoHora),
        {{"PROG_PS", dados.Prog},
         {"FICHA_PS", dados.Ficha},
         {"SUBFICHA_PS", dados.SubFicha},
         {"SETOR_PS", dados.Setor},
         {"FUNCIONAR_PS", dados.Funcionario},
         {"TIPO_OPERACAO_SETOR_PS", dados.TipoOperacaoSetor},
         {"TIPO_ATUALIZACAO_PS", std::string(CardKindLetter(dados.TipoAtualizacao))},
         {"QTDE_PS", Arredondar(dados.Qtde, 0)},
         {"CODCXCOLET_PS", dados.CodCxColet},
         {"ID_SUBPROD_PS", dados.IdSubProd},
         {"ID_PS", 0},
         {"DATA_BAIXA_MANUAL_PS", "N"},
         {dados.CampoData, dados.DataHora},
         {dados.CampoHora, HoraMinuto(dados.DataHora)}});
  }
  // Nothing after this may run as if the row were written when it was not.
  if (changed != 1) throw std::runtime_error(rowChangeFailed(dados));
  // Tells the caller which path was taken, after the write is known to have changed one row.
  return change.kind == SectorPostingChange::Kind::CompleteExit;
}

// No entry-column update is listed because the update path is only taken to complete an exit.
std::vector<NamedStatement> SectorPostingRecorder::Statements() {
  return {{"SectorPostingRecorder.insert exit", insertSql("DTSAIDA_PS", "HORASAIDA_PS")},
          {"SectorPostingRecorder.insert entry", insertSql("DTENTRADA_PS", "HORAENTRADA_PS")},
          {"SectorPostingRecorder.update exit", updateExitSql("DTSAIDA_PS", "HORASAIDA_PS")}};
}

}  // namespace mts
