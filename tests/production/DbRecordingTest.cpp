/*
 * Tests what GravarAtuProducao writes when called without validation: the PRODUCAO_SETOR row for
 * each card kind and posting mode, stock entries, the release of an order item with its
 * LOG_ALTERACAO row, and items marked as in stock. A card is either written in full or not at all.
 * A fault in the stock-entry step is installed once for the suite and switched on or off per test.
 * resetFactory rebuilds everything the tests rely on: it drops the module, clears the tables,
 * switches the fault off, and adds the card and four sectors. It creates the module last, because
 * the module reads its parameters when it is made.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProductionDatabaseTest.h"
#include "RecordingData.h"
#include "production/stock/ELancProducaoEstoqueException.h"

namespace mts::test {
namespace {

using namespace recording;
using Lines = std::vector<std::string>;
using Trace = std::map<std::string, std::string>;

// Sectors: 10 plain, 20 releases items and posts stock, 30 marks complete
// cards' items as in stock, 40 does both.
class RecordingTest : public ProductionDatabaseTest {
 public:
  // The entry fault is installed once for the whole suite; tests only toggle it with
  // setEntryFault.
  static void SetUpTestSuite() {
    ProductionDatabaseTest::SetUpTestSuite();
    installEntryFault(connection());
  }

 protected:
  void SetUp() override {
    ProductionDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    // Each test starts from the same card, sectors and a freshly made module.
    resetFactory();
  }

  void resetFactory() {
    // The old module is dropped before the tables it worked on are cleared.
    module.reset();
    clearTables(connection());
    setEntryFault(connection(), false);
    addCard(connection());
    // The last two flags follow the class comment: sector 20 ("S", "N") releases items and posts
    // stock, and sector 30 ("N", "S") marks items of complete cards as in stock.
    addStockSector(connection(), "10", 1, "N", "N");
    addStockSector(connection(), "20", 2, "S", "N");
    addStockSector(connection(), "30", 3, "N", "S");
    addStockSector(connection(), "40", 4, "S", "S");
    module = createModule();
  }

  void record(const TDadosAtuProducao& dados) {
    // The data go straight to recording, so these tests bypass ValidaAtuProducao.
    module->DadosAtuProducao = dados;
    module->GravarAtuProducao();
  }

  // A box label of 10 pairs on the given talão, with the item-release check switched on unless a
  // test turns it off.
  static TDadosAtuProducao label(int code, const std::string& talao, const std::string& sector) {
    TDadosAtuProducao dados = wholeCard(sector, 10);
    dados.TipoAtualizacao = CardKind::BoxLabel;
    dados.CodCxColet = code;
    dados.SubFicha = talao;
    dados.PossuiSubFicha = true;
    dados.VerificaLiberacaoItemTalao = true;
    return dados;
  }

  // Joins the columns with "|" and puts the entry moment after "in" and the exit moment after
  // "out", so an unset moment shows as a bare "in  " or "out  ".
  static std::string sectorRow(const db::Row& row) {
    return row.text("PROG_PS") + "|" + row.text("FICHA_PS") + "|" + row.text("SUBFICHA_PS") + "|" +
           row.text("SETOR_PS") + "|" + row.text("FUNCIONAR_PS") + "|" +
           row.text("TIPO_OPERACAO_SETOR_PS") + "|" + row.text("TIPO_ATUALIZACAO_PS") + "|" +
           row.text("QTDE_PS") + "|" + row.text("CODCXCOLET_PS") + "|" + row.text("ID_SUBPROD_PS") +
           "|" + row.text("DATA_BAIXA_MANUAL_PS") + "|in " + row.text("DTENTRADA_PS") + " " +
           row.text("HORAENTRADA_PS") + "|out " + row.text("DTSAIDA_PS") + " " +
           row.text("HORASAIDA_PS");
  }
  static Lines sectorRows() {
    Lines rows;
    for (const db::Row& row : query("select * from PRODUCAO_SETOR order by ID_PS")) {
      // Every row gets a positive generated ID_PS.
      EXPECT_GT(row.integer("ID_PS"), 0);
      rows.push_back(sectorRow(row));
    }
    return rows;
  }
  static std::string itemStatus(const std::string& item) {
    return queryOne("select SIT_IT from ITENSPV where ITEM_IT = :I", {{"I", item}}).text("SIT_IT");
  }

  std::unique_ptr<TdmAtuProducao> module;
};

TEST_F(RecordingTest, EachCardKindWritesItsSectorRow) {
  TDadosAtuProducao box = label(900, "0003", "10");
  box.VerificaLiberacaoItemTalao = false;
  TDadosAtuProducao subProduction = wholeCard("10", 8);
  subProduction.TipoAtualizacao = CardKind::SubProductionLabel;
  subProduction.IdSubProd = 55;
  subProduction.SubFicha = "0002";
  subProduction.PossuiSubFicha = true;
  TDadosAtuProducao entry = wholeCard("10");
  entry.BaixaSetorEntrada = true;
  entry.CampoData = "DTENTRADA_PS";
  entry.CampoHora = "HORAENTRADA_PS";
  entry.DataHora = {2026, 12, 10, 23, 59, 59, 9999};
  struct Case {
    const char* name;
    TDadosAtuProducao dados;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"whole card, plain mode", wholeCard("10"),
       "000123|0001|0000|10|007|P|F|30|0|0|N|in  |out 10/12/2026 07:05:59 07:05"},
      {"box label", box,
       "000123|0001|0003|10|007|P|T|10|900|0|N|in  |out 10/12/2026 07:05:59 07:05"},
      {"sub-production label", subProduction,
       "000123|0001|0002|10|007|P|I|8|0|55|N|in  |out 10/12/2026 07:05:59 07:05"},
      {"first posting in entry/exit mode", entry,
       "000123|0001|0000|10|007|P|F|30|0|0|N|in 10/12/2026 23:59:59 23:59|out  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    execute("delete from PRODUCAO_SETOR");
    record(c.dados);
    EXPECT_EQ(sectorRows(), Lines{c.row});
    // Every recording closes its transaction, whichever kind was recorded.
    EXPECT_FALSE(connection().inTransaction());
  }
}

TEST_F(RecordingTest, ExitCompletesTheOpenRowAndKeepsItsEntryValues) {
  TDadosAtuProducao entry = wholeCard("10");
  entry.BaixaSetorEntrada = true;
  entry.CampoData = "DTENTRADA_PS";
  entry.CampoHora = "HORAENTRADA_PS";
  record(entry);

  TDadosAtuProducao exit = wholeCard("10", 25);
  exit.BaixaSetorEntrada = true;
  exit.Funcionario = "008";
  exit.DataHora = {2026, 12, 10, 16, 45, 10, 0};
  // The exit fills in only the open row's exit columns; employee 007 and the 30 pairs of the entry
  // remain.
  record(exit);
  EXPECT_EQ(sectorRows(), Lines{"000123|0001|0000|10|007|P|F|30|0|0|N|in 10/12/2026 07:05:59 "
                                "07:05|out 10/12/2026 16:45:10 16:45"});

  // With partial postings every posting is an exit: once no row is open, each
  // gets a row of its own and no exit time is overwritten.
  exit.DataHora = {2026, 12, 11, 8, 0, 0, 0};
  // No row is open any more, so a new row holds employee 008, 25 pairs and only an exit.
  record(exit);
  const Lines rows = sectorRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("out 10/12/2026 16:45:10 16:45"), std::string::npos);
  EXPECT_EQ(rows[1], "000123|0001|0000|10|008|P|F|25|0|0|N|in  |out 11/12/2026 08:00:00 08:00");
}

TEST_F(RecordingTest, ARowTheDatabaseRefusesStopsTheCardBeforeAnythingElse) {
  TDadosAtuProducao tooLong = wholeCard("40");
  tooLong.Funcionario = "0071";  // FUNCIONAR_PS holds 3 characters
  // A database refusal reaches the caller as DatabaseError.
  EXPECT_THROW(record(tooLong), db::DatabaseError);
  TDadosAtuProducao badColumn = wholeCard("40");
  badColumn.CampoData = "QTDE_PS";
  // Naming a column that is not a date as CampoData is rejected with invalid_argument.
  EXPECT_THROW(record(badColumn), std::invalid_argument);
  // A card that cannot be posted to stock: nothing of it is written either.
  TDadosAtuProducao noProgramme = wholeCard("40");
  noProgramme.Prog = "";
  try {
    // An empty programme fails the stock posting with ELancProducaoEstoqueException.
    record(noProgramme);
    ADD_FAILURE() << "recorded";
  } catch (const ELancProducaoEstoqueException& error) {
    EXPECT_STREQ(error.what(),
                 "Os parametros Programacao/Ficha n\xE3o for\xE3o informados corretamente.");
  }

  // After all three failures no transaction is open, nothing was written and both items are still
  // P.
  EXPECT_FALSE(connection().inTransaction());
  EXPECT_EQ(cardTrace(connection()), (Trace{{"PRODUCAO_SETOR", "0"},
                                            {"ENTRADAMP", "0"},
                                            {"PRODUCAO_ESTOQUE", "0"},
                                            {"PROD_ITEM_ESTOQUE", "0"},
                                            {"LOG_ALTERACAO", "0"},
                                            {"SIT_IT 001", "P"},
                                            {"SIT_IT 002", "P"}}));
}

// Stock is posted only in a releasing sector with a branch other than 0, and only then does the
// module create its stock part.
TEST_F(RecordingTest, WholeCardGoesToStockOnlyInAReleasingSectorWithABranch) {
  struct Case {
    const char* name;
    std::string sector;
    int branch;
    Lines entries;
    bool stockModule;
  };
  const std::vector<Case> cases = {
      {"releasing sector", "20", 1, {"001 37 10", "001 38 10", "002 38 10"}, true},
      {"sector without LIBERAR_SE", "10", 1, {}, false},
      {"stock branch 0", "20", 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetFactory();
    TDadosAtuProducao dados = wholeCard(c.sector);
    dados.FilialEstoque = c.branch;
    record(dados);
    EXPECT_EQ(entries(connection()), c.entries);
    EXPECT_EQ(module->EstoqueProducao() != nullptr, c.stockModule);
    // Recording the same card again adds no entries.
    record(dados);  // the same card again enters nothing more
    EXPECT_EQ(entries(connection()), c.entries);
  }
}

TEST_F(RecordingTest, BoxLabelWithoutReleaseIsPostedAsItsSubCard) {
  // Sub-card 0003 has one sub-production of 4 pairs in size 38, and those pairs are what the label
  // posts.
  insert("SUBPROD", {{"ID_PR", 1},
                     {"PROG_PR", kProg},
                     {"FICHA_PR", kFicha},
                     {"SUBFICHA_PR", std::string("0003")},
                     {"TAMA_PR", std::string("38")},
                     {"QTDE_PR", 4}});
  addLabel(connection(), 901, "001", "0003");
  TDadosAtuProducao dados = label(901, "0003", "20");
  dados.VerificaLiberacaoItemTalao = false;
  // Without the release check the label is posted as its sub-card: one entry and one
  // PRODUCAO_ESTOQUE row for 0003. The item is not released and nothing is logged.
  record(dados);
  EXPECT_EQ(entries(connection()), Lines{"001 38 4"});
  EXPECT_EQ(count("PRODUCAO_ESTOQUE", "SUBFICHA_ES = '0003'"), 1);
  EXPECT_EQ(itemStatus("001"), "P");
  EXPECT_EQ(count("LOG_ALTERACAO"), 0);
}

TEST_F(RecordingTest, LastBoxLabelOfAnItemReleasesItAndPostsItsPairs) {
  addLabel(connection(), 901, "001", "0001");
  addLabel(connection(), 902, "001", "0002");
  addLabel(connection(), 903, "001", "0003");
  addLabel(connection(), 911, "002", "0004");

  // Labels 901 to 903 are all of item 001, and 911 is of item 002.
  record(label(901, "0001", "20"));
  record(label(902, "0002", "20"));
  // Two of the three labels are posted, so the item is neither released nor posted to stock.
  EXPECT_EQ(itemStatus("001"), "P");
  EXPECT_EQ(count("LOG_ALTERACAO") + count("ENTRADAMP"), 0);

  // The third label completes item 001: its status becomes L, one log row is written, and its
  // pairs go to stock.
  record(label(903, "0003", "20"));
  EXPECT_EQ(itemStatus("001"), "L");
  EXPECT_EQ(itemStatus("002"), "P");
  const db::Row log = queryOne("select * from LOG_ALTERACAO");
  // The log key is order|item, and the user is FUNC followed by the posting employee's code.
  EXPECT_EQ(log.text("CHAVE_LA"), "PED1|001");
  EXPECT_EQ(log.text("ARQ_LA") + " " + log.text("CAMPO_LA"), "ITENSPV SIT_IT");
  EXPECT_EQ(log.text("USUARIO_LA"), "FUNC:007");
  EXPECT_EQ(log.timestamp("DATA_LA"), kServerTime);
  EXPECT_EQ(log.text("VRANT_LA"), "LIBERA\xC7\xC3O AUTOM\xC1TICA PELA ATUALIZA\xC7\xC3O DO TALAO");
  EXPECT_EQ(log.text("VRATU_LA"), "L");
  EXPECT_EQ(entries(connection()), (Lines{"001 37 10", "001 38 10"}));
  // The released item's stock rows carry only the order, with empty programme, card and sub-card
  // and box 0.
  EXPECT_EQ(count("PRODUCAO_ESTOQUE",
                  "PEDIDO_ES = 'PED1' and PROG_ES = '' and FICHA_ES = '' and "
                  "SUBFICHA_ES = '' and CODIGO_CXCOLET_ES = 0"),
            2);
  // Each label still leaves its own sector row.
  EXPECT_EQ(count("PRODUCAO_SETOR", "SETOR_PS = '20'"), 3);
}

TEST_F(RecordingTest, ReleaseVariants) {
  struct Case {
    const char* name;
    std::string situation;
    bool cancelledLabel;
    std::string sector;
    int branch;
    std::string expectedSituation;
    int logs;
    Lines entries;
  };
  // An invoiced item keeps F and is not logged, though its pairs are still posted. A cancelled
  // second label keeps the item from being released. Sector 10 releases nothing. Branch 0 releases
  // and logs but posts no stock.
  const std::vector<Case> cases = {
      {"invoiced item: no change, no log, still posted",
       "F",
       false,
       "20",
       1,
       "F",
       0,
       {"001 37 10", "001 38 10"}},
      {"cancelled label never posted", "P", true, "20", 1, "P", 0, {}},
      {"sector without LIBERAR_SE", "P", false, "10", 1, "P", 0, {}},
      {"stock branch 0: released and logged only", "P", false, "20", 0, "L", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetFactory();
    // The item's status is set before the label is added and recorded.
    execute("update ITENSPV set SIT_IT = :S where ITEM_IT = '001'", {{"S", c.situation}});
    addLabel(connection(), 901, "001", "0001");
    if (c.cancelledLabel) addLabel(connection(), 902, "001", "0002", true);
    TDadosAtuProducao dados = label(901, "0001", c.sector);
    dados.FilialEstoque = c.branch;
    record(dados);
    EXPECT_EQ(itemStatus("001"), c.expectedSituation);
    EXPECT_EQ(count("LOG_ALTERACAO"), c.logs);
    EXPECT_EQ(entries(connection()), c.entries);
  }
}

TEST_F(RecordingTest, ItemsOfACompleteCardAreMarkedInStock) {
  addItem(connection(), "003", {{"39", 5}}, "L");
  // With items 003 and 004 the card totals 40 pairs, so two sub-cards of 20 complete it.
  addItem(connection(), "004", {{"39", 5}}, "P", std::string("X"));  // card total: 40 pairs
  TDadosAtuProducao half = wholeCard("30", 20);
  half.TipoAtualizacao = CardKind::SubCard;
  half.SubFicha = "0001";
  half.PossuiSubFicha = true;
  record(half);
  EXPECT_EQ(itemStatus("001") + itemStatus("002"), "PP");
  EXPECT_FALSE(module->FichaCompletaNoSetor(kProg, kFicha, "30"));

  half.SubFicha = "0002";
  record(half);
  // Only items 001 and 002 become E; 003 keeps L and 004 keeps P.
  EXPECT_EQ(itemStatus("001") + itemStatus("002") + itemStatus("003") + itemStatus("004"), "EELP");
  EXPECT_TRUE(module->FichaCompletaNoSetor(kProg, kFicha, "30"));
  EXPECT_EQ(count("LOG_ALTERACAO"), 0);

  // More than the card's pairs is not complete.
  record(wholeCard("10", 45));
  // The 45 pairs in sector 10 are more than the card's 40, so the card does not count as complete
  // there.
  EXPECT_FALSE(module->FichaCompletaNoSetor(kProg, kFicha, "10"));
}

TEST_F(RecordingTest, ACardWhoseStockPostingFailsLeavesNothingAndIsRecordedWholeOnRescan) {
  const Trace before = cardTrace(connection());
  setEntryFault(connection(), true);
  // The stock-entry fault fails the card. No transaction remains open and every traced table and
  // status is as before.
  EXPECT_THROW(record(wholeCard("40")), db::DatabaseError);
  EXPECT_FALSE(connection().inTransaction());
  EXPECT_EQ(cardTrace(connection()), before);

  setEntryFault(connection(), false);
  // Rescanning records the card in full: one sector row, three entries and both items E, since
  // sector 40 does both.
  record(wholeCard("40"));
  EXPECT_EQ(cardTrace(connection()), (Trace{{"PRODUCAO_SETOR", "1"},
                                            {"ENTRADAMP", "3"},
                                            {"PRODUCAO_ESTOQUE", "3"},
                                            {"PROD_ITEM_ESTOQUE", "2"},
                                            {"LOG_ALTERACAO", "0"},
                                            {"SIT_IT 001", "E"},
                                            {"SIT_IT 002", "E"}}));
}

TEST_F(RecordingTest, ABoxLabelWhoseReleaseFailsLeavesNothingAndIsRecordedWholeOnRescan) {
  addLabel(connection(), 901, "001", "0001");
  addLabel(connection(), 902, "001", "0002");
  record(label(901, "0001", "40"));
  const Trace before = cardTrace(connection());

  setEntryFault(connection(), true);
  // Releasing the item on the second label fails, and the first label's writes stay exactly as
  // they were.
  EXPECT_THROW(record(label(902, "0002", "40")), db::DatabaseError);
  EXPECT_EQ(cardTrace(connection()), before);

  setEntryFault(connection(), false);
  // Rescanned, the label completes the release: two sector rows, one log row and item 001 at L.
  record(label(902, "0002", "40"));
  EXPECT_EQ(cardTrace(connection()), (Trace{{"PRODUCAO_SETOR", "2"},
                                            {"ENTRADAMP", "2"},
                                            {"PRODUCAO_ESTOQUE", "2"},
                                            {"PROD_ITEM_ESTOQUE", "2"},
                                            {"LOG_ALTERACAO", "1"},
                                            {"SIT_IT 001", "L"},
                                            {"SIT_IT 002", "P"}}));
}

TEST_F(RecordingTest, AnOperationStaysRecordedWhenItsCardFailsToRecord) {
  addOperationCard(1, kProg, kFicha, "40", "10");
  TDadosAtuProducao operation = wholeCard("40");
  operation.TipoAtualizacao = CardKind::Operation;
  operation.Operacao = "10";
  module->DadosAtuProducao = operation;
  // The operation is recorded through its own call, and once every operation of the sector is done
  // the card follows.
  module->GravarProdSetorOperacao();
  ASSERT_TRUE(module->OperacoesSetorConcluidas());

  // Every operation is done: the card itself is recorded next, and fails.
  setEntryFault(connection(), true);
  EXPECT_THROW(record(wholeCard("40")), db::DatabaseError);
  // The failed card leaves no sector row, but the operation row written earlier stays.
  EXPECT_EQ(count("PRODUCAO_SETOR_OPERACAO"), 1);
  EXPECT_EQ(count("PRODUCAO_SETOR"), 0);
}

}  // namespace
}  // namespace mts::test
