/*
 * Runs the production-order checks that read the programme, its raw-material requisitions and its
 * operation sheets. These cover whether a programme is closed, whether a requisition is still
 * pending in a configured sector, whether an operation sheet was already updated, and how many
 * pairs a card or sub-card has. Most checks open a fixed statement with named parameters.
 * sqlTotPares alone gets its text at each use, chosen by whether the request has a sub-card. The
 * checks read the request's fields, ValidarFichaOperacao writes its Qtde, and DefinirConexao must
 * run first.
 */
#include "production/validation/ProductionOrderChecks.h"

#include <vector>

#include "production/DateTimeText.h"

namespace mts {

namespace {

// Counts the card's operation rows in a sector that have no matching row in
// PRODUCAO_SETOR_OPERACAO, that is, operations of the per-sector sheet not yet updated.
std::string sqlFichaOpSetorText() {
  return sqlLines({"select count(*) QTDE_REG", "from PRODUCAO_OP_SETOR P",
                   "where P.PROG_OS = :PROG and", "P.FICHA_OS = :FICHA and",
                   "P.SETOR_OS = :SETOR and", "(select count(*)", "from PRODUCAO_SETOR_OPERACAO SO",
                   "where SO.PROG_SO = P.PROG_OS and", "SO.FICHA_SO = P.FICHA_OS and",
                   "SO.SETOR_SO = P.SETOR_OS and", "SO.OPERACAO_SO = P.OPERACAO_OS) = 0"});
}

std::string sqlProgEncerradaText() {
  return sqlLines({"SELECT ENCERRADA_PO", "FROM PROGRAMACAO", "WHERE NUM_PO = :PROG"});
}

// Counts the card's requisition lines for raw materials of one sector that still consume something
// and still have a balance. For example, consumption 10, exits 8 and returns 0 leave 2, so that
// line counts as pending.
std::string sqlBxReqSetorMpText() {
  return sqlLines({"SELECT COUNT(*) QTDE_REG", "FROM REQUISICAO_PRODUCAO_FICHA F",
                   "INNER JOIN REQUISICAO_PRODUCAO R ON R.ID_RP = F.ID_REQUISICAO_PRODUCAO_RF",
                   "INNER JOIN MPRIMA MP ON MP.COD_MP = R.MPRIMA_RP", "WHERE R.PROG_RP = :PROG",
                   "AND F.FICHA_RF = :FICHA", "AND MP.SETOR_MP = :SETOR_MP", "AND F.CONSUMO_RF > 0",
                   "AND (F.CONSUMO_RF - F.QTDE_SAIDA_RF + F.QTDE_RETORNO_RF) > 0"});
}

// Ordered pairs of a sub-card, and of a whole card.
std::string sqlTotParesSubFichaText() {
  // Sums the sub-production pairs of one sub-card.
  return "SELECT SUM(QTDE_PR) TOT_PARES FROM SUBPROD WHERE PROG_PR = :PROG AND FICHA_PR = :FICHA "
         "AND SUBFICHA_PR = :SUBFICHA";
}

// Sums the ordered grid quantities of every order item of the card, and the left join keeps items
// that have no grid rows.
std::string sqlTotParesFichaText() {
  return "select sum (G.QTPED_IT) TOT_PARES from ITENSPV I left join ITENSPVGRADE G on "
         "G.PEDIDO_IT = I.PEDIDO_IT and G.ITEM_IT = I.ITEM_IT where I.PROG_IT = :PROG and "
         "I.FICHA_IT = :FICHA";
}

}  // namespace

// sqlTotPares starts with empty text because TotalParesFicha sets its text before each open.
ProductionOrderChecks::ProductionOrderChecks(const ProductionParameters& parametros,
                                             TDadosAtuProducao& dados)
    : parametros_(parametros),
      dados_(dados),
      sqlFichaOpSetor(sqlFichaOpSetorText()),
      sqlProgEncerrada(sqlProgEncerradaText()),
      sqlBxReqSetorMp(sqlBxReqSetorMpText()),
      sqlTotPares("") {}

void ProductionOrderChecks::DefinirConexao(db::Connection& connection) {
  for (ModuleQuery* query : {&sqlFichaOpSetor, &sqlProgEncerrada, &sqlBxReqSetorMp, &sqlTotPares})
    query->setConnection(&connection);
}

TRetorno ProductionOrderChecks::VerificarFichaOpSetor(const std::string& prog,
                                                      const std::string& ficha,
                                                      const std::string& setor) {
  sqlFichaOpSetor.openWith({{"PROG", prog}, {"FICHA", ficha}, {"SETOR", setor}});
  // A count query returns one row, so the empty test only guards against a missing result.
  const int pendentes = sqlFichaOpSetor.isEmpty() ? 0 : sqlFichaOpSetor.row().integer("QTDE_REG");
  // The first field is true when no operation is pending (count 0) and false when any is (count
  // 3), and the text states which case held.
  if (pendentes <= 0) {
    return {true, "N\xE3o possui ficha de opera\xE7\xE3o por setor gerada/n\xE3o atualizada"};
  }
  return {false, "Possui ficha de opera\xE7\xE3o por setor gerada/n\xE3o atualizada"};
}

bool ProductionOrderChecks::ProgEncerrada(const std::string& prog, std::string& mensagem) {
  // With the parameter off, no programme counts as closed and nothing is read.
  if (!parametros_.BLOQUEAR_ATU_PROG_ENCERRADA) return false;
  sqlProgEncerrada.openWith({{"PROG", prog}});
  // Only the exact value "S" closes a programme, and a missing programme counts as open.
  const bool encerrada =
      !sqlProgEncerrada.isEmpty() && sqlProgEncerrada.row().text("ENCERRADA_PO") == "S";
  sqlProgEncerrada.close();
  if (encerrada) mensagem = "Programa\xE7\xE3o Encerrada.";
  return encerrada;
}

bool ProductionOrderChecks::ValidarBxReqMPrima(const std::string& setor, const std::string& prog,
                                               const std::string& ficha, std::string& mensagem) {
  const std::string& setorMPrima = parametros_.VALIDA_BX_REQ_MP_COD_SETOR_MP;
  // The check applies only when the request's sector is the configured one and a raw-material
  // sector is set; otherwise it passes without reading.
  if (parametros_.VALIDA_BX_REQ_MP_COD_SETOR_ATU != setor || setorMPrima.empty()) return true;

  sqlBxReqSetorMp.openWith({{"PROG", prog}, {"FICHA", ficha}, {"SETOR_MP", setorMPrima}});
  const int pendentes = sqlBxReqSetorMp.isEmpty() ? 0 : sqlBxReqSetorMp.row().integer("QTDE_REG");
  // Any pending requisition line refuses the card and names the raw-material sector in the
  // message.
  if (pendentes == 0) return true;
  mensagem = "Existe Bx. Req. M.Prima Pendente no Setor \"" + setorMPrima + "\".";
  return false;
}

bool ProductionOrderChecks::ValidarFichaOperacao(TVNClientDataSet& operacoes,
                                                 std::string& mensagem) {
  // findKey matches these values, in this order, against the dataset's key.
  const std::vector<db::Value> chave = {dados_.Prog, dados_.Ficha, dados_.SubFicha, dados_.Setor,
                                        dados_.Operacao};
  // An inactive dataset counts as no match, so the check passes.
  if (operacoes.active() && operacoes.findKey(chave)) {
    // A null update time is shown as a default Timestamp instead of being read.
    const db::Timestamp quando = operacoes.isNull("DATA_ATUALIZACAO_SO")
                                     ? db::Timestamp{}
                                     : operacoes.timestamp("DATA_ATUALIZACAO_SO");
    mensagem = "Ficha de Opera\xE7\xE3o j\xE1 atualizada em " + formatDateTime(quando) + ".";
    return false;
  }
  // Only a passing check sets Qtde, to the total pairs of the card or sub-card.
  dados_.Qtde = TotalParesFicha();
  return true;
}

double ProductionOrderChecks::TotalParesFicha() {
  // The values go as parameters: a quote in a programme or card number is
  // plain data.
  if (dados_.PossuiSubFicha) {
    // The sub-card text needs the extra SUBFICHA parameter, while the card text uses only PROG and
    // FICHA.
    sqlTotPares.setSql(sqlTotParesSubFichaText());
    sqlTotPares.params().set("SUBFICHA", dados_.SubFicha);
  } else {
    sqlTotPares.setSql(sqlTotParesFichaText());
  }
  // The parameters both texts share are set last, whichever text was chosen.
  sqlTotPares.params().set("PROG", dados_.Prog).set("FICHA", dados_.Ficha);
  sqlTotPares.open();
  // No rows gives 0 pairs.
  const double pares = sqlTotPares.isEmpty() ? 0 : sqlTotPares.row().number("TOT_PARES");
  sqlTotPares.close();
  return pares;
}

// Both texts of sqlTotPares are listed under separate names, since the statement changes with each
// request.
std::vector<NamedStatement> ProductionOrderChecks::Statements() {
  return {{"ProductionOrderChecks.sqlFichaOpSetor", sqlFichaOpSetorText()},
          {"ProductionOrderChecks.sqlProgEncerrada", sqlProgEncerradaText()},
          {"ProductionOrderChecks.sqlBxReqSetorMp", sqlBxReqSetorMpText()},
          {"ProductionOrderChecks.sqlTotPares subcard", sqlTotParesSubFichaText()},
          {"ProductionOrderChecks.sqlTotPares card", sqlTotParesFichaText()}};
}

}  // namespace mts
