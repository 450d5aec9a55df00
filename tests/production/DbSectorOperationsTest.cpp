/*
 * Tests how scanned operation cards are recorded in PRODUCAO_SETOR_OPERACAO and how the module
 * decides whether a card's sub-card has every operation its sector requires. The fixture builds
 * sectors, an employee and operation cards, `operation` builds a validated request, and `record`
 * replays what a submission does. Completeness is judged separately for each sub-card, and only
 * from the operations the module last loaded. The module loads them through AbrirProdSetorOperacao
 * or through recording.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProductionDatabaseTest.h"

namespace mts::test {
namespace {

// Card 000123/0045 needs operations 10 and 20 in sector 02 and none in sector 01.
class SectorOperationsTest : public ProductionDatabaseTest {
 protected:
  void SetUp() override {
    ProductionDatabaseTest::SetUp();
    // A fatal failure in the base setup leaves no usable database, so adding rows would only bury
    // the first error.
    if (HasFatalFailure()) return;
    addSector("01", "CORTE", 1);
    addSector("02", "COSTURA", 2);
    addEmployee("001", "ANA", std::string("1001"), "02");
    addOperationCard(1, "000123", "0045", "02", "10");
    addOperationCard(2, "000123", "0045", "02", "20");
    // Operation 30 belongs to another programme in the same sector, so card 000123/0045 still
    // needs only 10 and 20.
    addOperationCard(3, "000999", "0045", "02", "30");
  }

  // The request of an operation card as validation leaves it.
  static TDadosAtuProducao operation(const std::string& subCard, const std::string& code) {
    TDadosAtuProducao dados;
    dados.TipoAtualizacao = CardKind::Operation;
    dados.Setor = "02";
    dados.Funcionario = "001";
    dados.Prog = "000123";
    dados.Ficha = "0045";
    dados.SubFicha = subCard;
    // Sub-card "0000" stands for the card itself; every other code sets PossuiSubFicha.
    dados.PossuiSubFicha = subCard != "0000";
    dados.Operacao = code;
    // A fixed time lets the recorded DATA_ATUALIZACAO_SO be compared exactly further down.
    dados.DataHora = {2024, 3, 7, 8, 5, 9, 0};
    dados.Qtde = 24;
    return dados;
  }

  // What the card submission does for one scanned operation: record it, then
  // ask whether the set is complete.
  static bool record(TdmAtuProducao& module, const TDadosAtuProducao& dados) {
    module.DadosAtuProducao = dados;
    // Recording comes before the question so that the answer already counts this operation.
    module.GravarProdSetorOperacao();
    return module.OperacoesSetorConcluidas();
  }
};

TEST_F(SectorOperationsTest, TheLastOperationCompletesTheSet) {
  auto module = createModule();
  EXPECT_FALSE(record(*module, operation("0001", "10")));
  EXPECT_TRUE(record(*module, operation("0001", "20")));

  const db::Row row = queryOne("select * from PRODUCAO_SETOR_OPERACAO where OPERACAO_SO = '20'");
  EXPECT_GT(row.integer("ID_SO"), 0);
  EXPECT_EQ(row.text("PROG_SO"), "000123");
  EXPECT_EQ(row.text("FICHA_SO"), "0045");
  EXPECT_EQ(row.text("SUBFICHA_SO"), "0001");
  EXPECT_EQ(row.text("SETOR_SO"), "02");
  EXPECT_EQ(row.text("FUNCIONARIO_SO"), "001");
  EXPECT_EQ(row.timestamp("DATA_ATUALIZACAO_SO"), (db::Timestamp{2024, 3, 7, 8, 5, 9, 0}));
  EXPECT_EQ(row.number("QTDE_SO"), 24);
}

// Trace: 0001 gets 10 (incomplete), 0002 gets 20 (lacks 10), 0001 gets 20 (complete). Sub-card
// 0000 then gets 10 and is incomplete, being its own set. Finally 0002 gets 10 and is complete,
// which leaves five rows.
TEST_F(SectorOperationsTest, EachSubCardCompletesItsOwnSet) {
  auto module = createModule();
  EXPECT_FALSE(record(*module, operation("0001", "10")));
  EXPECT_FALSE(record(*module, operation("0002", "20")));
  EXPECT_TRUE(record(*module, operation("0001", "20")));
  EXPECT_FALSE(record(*module, operation("0000", "10")));
  EXPECT_TRUE(record(*module, operation("0002", "10")));
  EXPECT_EQ(count("PRODUCAO_SETOR_OPERACAO"), 5);
}

// A repeat of the same operation on the same sub-card adds no row, and the first employee stays on
// the row. The set also stays incomplete, since 20 is still missing.
TEST_F(SectorOperationsTest, AnOperationIsRecordedOnlyOnce) {
  auto module = createModule();
  record(*module, operation("0001", "10"));
  TDadosAtuProducao again = operation("0001", "10");
  again.Funcionario = "002";
  EXPECT_FALSE(record(*module, again));
  EXPECT_EQ(count("PRODUCAO_SETOR_OPERACAO"), 1);
  EXPECT_EQ(queryOne("select FUNCIONARIO_SO from PRODUCAO_SETOR_OPERACAO").text("FUNCIONARIO_SO"),
            "001");
}

// The failed insert throws, and the operation it carried is not counted as posted. A later valid
// scan of the same operation still completes the set.
TEST_F(SectorOperationsTest, RefusedRowRaisesAndIsNotCounted) {
  auto module = createModule();
  record(*module, operation("0001", "10"));
  TDadosAtuProducao refused = operation("0001", "20");
  refused.Funcionario = "1234";  // FUNCIONARIO_SO holds three characters
  module->DadosAtuProducao = refused;
  EXPECT_THROW(module->GravarProdSetorOperacao(), db::DatabaseError);
  EXPECT_FALSE(module->OperacoesSetorConcluidas());
  EXPECT_EQ(count("PRODUCAO_SETOR_OPERACAO"), 1);

  // Scanned again by a valid employee, it completes the set.
  EXPECT_TRUE(record(*module, operation("0001", "20")));
}

// Sector 01 requires no operations, so after loading, the empty requirement counts as complete.
TEST_F(SectorOperationsTest, SectorWithoutRequiredOperationsIsComplete) {
  auto module = createModule();
  TDadosAtuProducao dados = operation("0001", "10");
  dados.Setor = "01";
  module->DadosAtuProducao = dados;
  module->AbrirProdSetorOperacao();
  EXPECT_TRUE(module->OperacoesSetorConcluidas());
}

// Nothing is loaded at first, so the answer is false. After the first load only 10 is present, so
// it stays false. Only after 20 is inserted and the operations are loaded again is the set
// complete.
TEST_F(SectorOperationsTest, CompletenessReadsTheLastLoadedOperations) {
  // Operations recorded elsewhere count once the card's operations are loaded again.
  insert("PRODUCAO_SETOR_OPERACAO", {{"ID_SO", 0},
                                     {"PROG_SO", std::string("000123")},
                                     {"FICHA_SO", std::string("0045")},
                                     {"SUBFICHA_SO", std::string("0001")},
                                     {"SETOR_SO", std::string("02")},
                                     {"OPERACAO_SO", std::string("10")}});
  auto module = createModule();
  module->DadosAtuProducao = operation("0001", "20");
  EXPECT_FALSE(module->OperacoesSetorConcluidas());
  module->AbrirProdSetorOperacao();
  EXPECT_FALSE(module->OperacoesSetorConcluidas());
  insert("PRODUCAO_SETOR_OPERACAO", {{"ID_SO", 0},
                                     {"PROG_SO", std::string("000123")},
                                     {"FICHA_SO", std::string("0045")},
                                     {"SUBFICHA_SO", std::string("0001")},
                                     {"SETOR_SO", std::string("02")},
                                     {"OPERACAO_SO", std::string("20")}});
  module->AbrirProdSetorOperacao();
  EXPECT_TRUE(module->OperacoesSetorConcluidas());
}

// Codes must match exactly: "2" does not find "02", and an empty code gives an empty name. A
// sector outside the sequence is still found.
TEST_F(SectorOperationsTest, SectorNamesAreLookedUpByExactCode) {
  addSector("09", "EXPEDICAO", 9, "P", /*inSequence=*/false);
  auto module = createModule();
  EXPECT_EQ(module->NomeSetor("02"), "COSTURA");
  EXPECT_EQ(module->NomeSetor("09"), "EXPEDICAO");
  EXPECT_EQ(module->NomeSetor("2"), "");
  EXPECT_EQ(module->NomeSetor(""), "");
}

}  // namespace
}  // namespace mts::test
