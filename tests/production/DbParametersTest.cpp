/*
 * Tests how production parameters are read. The module reads the ATU_PRODUCAO group, plus
 * FILIAL_ESTOQUE from PRODUCAO_ESTOQUE, once when it is created and keeps the typed values in
 * ProductionParameters. ParameterReader instead queries the database on each call. The tests also
 * cover a module started while the database is unreachable, which refuses cards with
 * kParametrosNaoCarregados until a later card finds the database reachable and loads the
 * parameters. Once the parameters are loaded, a database error reaches the caller:
 * IdentificarFicha throws it, and PostCard returns it in its failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "ProductionDatabaseTest.h"
#include "dataaccess/firebird/Connection.h"
#include "production/TdmAtuProducao.h"

namespace mts::test {
namespace {

// All setup, including createModule and the startupErrors list, comes from ProductionDatabaseTest.
class ProductionParametersTest : public ProductionDatabaseTest {};

TEST_F(ProductionParametersTest, ReadsEveryParameterWithItsType) {
  setProductionParam("PROG_POSINI", " 1");
  setProductionParam("PROG_TAM", "6x");
  setProductionParam("FICHA_POSINI", "7");
  setProductionParam("FICHA_TAM", "$4");
  setProductionParam("SUBFICHA_POSINI", "11");
  setProductionParam("SUBFICHA_TAM", "-2");
  setProductionParam("SETOR_POSINI", "-3a");
  setProductionParam("SETOR_TAM", "a2");
  setProductionParam("BAIXA_POR_TALAO", "S");
  setProductionParam("BLOQUEAR_ATU_PROG_ENCERRADA", "s");
  setProductionParam("VALIDA_BX_REQ_MP_COD_SETOR_ATU", " 05 ");
  setProductionParam("VALIDA_BX_REQ_MP_COD_SETOR_MP", "07");
  setProductionParam("BAIXA_POR_SUBFICHA", "S ");
  setProductionParam("BAIXA_PARCIAL", "SIM");
  setProductionParam("BAIXA_SETOR_ENTRADA", "S");
  setParam("PRODUCAO_ESTOQUE", "FILIAL_ESTOQUE", "3");
  setProductionParam("VERIFICA_LIBERACAO_ITEM_TALAO", "S");
  setProductionParam("SETOR_BX_FICHA_CORTE", "01, 02");

  auto module = createModule();
  // An empty startupErrors means the start-up reporter received no message while reading these
  // values.
  EXPECT_TRUE(startupErrors.empty());
  const ProductionParameters& p = module->Parametros();
  // Expected integer readings: " 1" is 1, "6x" is 6, "$4" is 4, "-2" is -2, "-3a" is 3 and "a2" is
  // 0.
  EXPECT_EQ(p.PROG_POSINI, 1);
  EXPECT_EQ(p.PROG_TAM, 6);
  EXPECT_EQ(p.FICHA_POSINI, 7);
  EXPECT_EQ(p.FICHA_TAM, 4);
  EXPECT_EQ(p.SUBFICHA_POSINI, 11);
  EXPECT_EQ(p.SUBFICHA_TAM, -2);
  EXPECT_EQ(p.SETOR_POSINI, 3);
  EXPECT_EQ(p.SETOR_TAM, 0);
  // Only an exact "S" reads as true; "s", "S " and "SIM" all read false.
  EXPECT_TRUE(p.BAIXA_POR_TALAO);
  EXPECT_FALSE(p.BLOQUEAR_ATU_PROG_ENCERRADA);
  // Text parameters keep their spaces exactly as stored.
  EXPECT_EQ(p.VALIDA_BX_REQ_MP_COD_SETOR_ATU, " 05 ");
  EXPECT_EQ(p.VALIDA_BX_REQ_MP_COD_SETOR_MP, "07");
  EXPECT_FALSE(p.BAIXA_POR_SUBFICHA);
  EXPECT_FALSE(p.BAIXA_PARCIAL);
  EXPECT_TRUE(p.BAIXA_SETOR_ENTRADA);
  // This value comes from the PRODUCAO_ESTOQUE group set on the line above.
  EXPECT_EQ(p.FILIAL_ESTOQUE, 3);
  EXPECT_TRUE(p.VERIFICA_LIBERACAO_ITEM_TALAO);
  // The cut-card sector setting is kept as one string, comma and all.
  EXPECT_EQ(p.SETOR_BX_FICHA_CORTE, "01, 02");
}

TEST_F(ProductionParametersTest, MissingRowsGiveTheDefaults) {
  // The stock branch only counts in its own group; a null value reads as empty.
  setProductionParam("FILIAL_ESTOQUE", "3");
  setProductionParam("SETOR_BX_FICHA_CORTE", db::Null{});
  // PROG_TAM in another group is not seen, so the module's PROG_TAM stays 0.
  setParam("OUTRO", "PROG_TAM", "6");

  auto module = createModule();
  EXPECT_TRUE(startupErrors.empty());
  const ProductionParameters& p = module->Parametros();
  EXPECT_EQ(p.PROG_POSINI, 0);
  EXPECT_EQ(p.PROG_TAM, 0);
  EXPECT_EQ(p.SETOR_POSINI, 0);
  EXPECT_FALSE(p.BAIXA_POR_TALAO);
  EXPECT_FALSE(p.BAIXA_SETOR_ENTRADA);
  EXPECT_EQ(p.FILIAL_ESTOQUE, 0);
  EXPECT_EQ(p.SETOR_BX_FICHA_CORTE, "");
  ParameterReader reader;
  reader.DefinirConexao(connection());
  EXPECT_EQ(reader.LerParametro("ATU_PRODUCAO", "NAO_EXISTE"), "");
  // A name that does not exist reads as an empty string or as 0.
  EXPECT_EQ(reader.LerParametroInt("ATU_PRODUCAO", "NAO_EXISTE"), 0);
}

TEST_F(ProductionParametersTest, ParametersAreFixedAtCreation) {
  setProductionParam("PROG_TAM", "6");
  auto module = createModule();
  // The change comes after creation, so the module still holds 6.
  setProductionParam("PROG_TAM", "8");
  EXPECT_EQ(module->Parametros().PROG_TAM, 6);
  // Reading it directly sees the database as it is now.
  ParameterReader reader;
  reader.DefinirConexao(connection());
  EXPECT_EQ(reader.LerParametroInt("ATU_PRODUCAO", "PROG_TAM"), 8);
}

TEST_F(ProductionParametersTest, CompanyNameIsReadAtEachUse) {
  ParameterReader reader;
  reader.DefinirConexao(connection());
  // Nothing has been stored yet, so the name reads empty; deleting the CONFIG rows later empties
  // it again.
  EXPECT_EQ(reader.NomeEmpresa(), "");
  setCompany("LUMORA");
  EXPECT_EQ(reader.NomeEmpresa(), "LUMORA");
  execute("delete from CONFIG");
  EXPECT_EQ(reader.NomeEmpresa(), "");
}

TEST_F(ProductionParametersTest, UnreachableAtStartRefusesCardsUntilTheParametersAreRead) {
  setProductionParam("PROG_TAM", "6");
  setProductionParam("BAIXA_POR_TALAO", "S");
  addSector("01", "CORTE", 1);
  addEmployee("001", "ANA", std::string("100"), "01");

  db::ConnectionSettings unreachable = database().settings();
  // A file in a folder that does not exist makes every connection attempt fail.
  unreachable.database = (database().folder() / "missing" / "nowhere.fdb").string();
  db::Connection serverConnection(unreachable);
  std::vector<std::string> reported;
  // Building with a reporter runs start-up at once, which is why exactly one message is already
  // there on the next line.
  TdmAtuProducao module(serverConnection,
                        [&](const std::string& message) { reported.push_back(message); });

  ASSERT_EQ(reported.size(), 1u);
  EXPECT_FALSE(reported[0].empty());
  EXPECT_FALSE(module.ParametrosCarregados());

  // Still unreachable: the card is refused with its reason, not cut with
  // default positions.
  TDadosAtuProducao dados;
  std::string mensagem;
  // Without parameters the card is refused with the kParametrosNaoCarregados prefix, and
  // dados.Prog stays empty instead of being cut at positions of 0.
  EXPECT_FALSE(module.IdentificarFicha("00010100010000", "01", dados, mensagem));
  EXPECT_EQ(mensagem.rfind(kParametrosNaoCarregados, 0), 0u) << mensagem;
  EXPECT_TRUE(dados.Prog.empty());

  // The database comes back: the next card reads the parameters first.
  serverConnection.setSettings(database().settings());
  // The badge lookup already works on the restored connection.
  const BadgeOutcome badge = module.LookUpBadge("100");
  ASSERT_TRUE(badge.employee);
  EXPECT_EQ(badge.employee->name, "ANA");
  mensagem.clear();
  // Identifying the card loads the parameters first, so PROG_TAM is 6 afterwards. The reporter
  // gets no second message.
  module.IdentificarFicha("00010100010000", "01", dados, mensagem);
  EXPECT_TRUE(module.ParametrosCarregados());
  EXPECT_EQ(module.Parametros().PROG_TAM, 6);
  EXPECT_TRUE(module.Parametros().BAIXA_POR_TALAO);
  EXPECT_NE(mensagem.rfind(kParametrosNaoCarregados, 0), 0u) << mensagem;
  EXPECT_EQ(reported.size(), 1u);
}

TEST_F(ProductionParametersTest, LaterDatabaseErrorsReachTheCaller) {
  setProductionParam("PROG_TAM", "6");
  db::ConnectionSettings unreachable = database().settings();
  unreachable.database = (database().folder() / "missing" / "nowhere.fdb").string();
  db::Connection lost(unreachable);
  ParameterReader reader;
  reader.DefinirConexao(lost);
  // ParameterReader does not swallow connection errors.
  EXPECT_THROW(reader.NomeEmpresa(), db::DatabaseError);
  // A module whose parameters were read: what fails later is the card's failure.
  db::Connection server(database().settings());
  TdmAtuProducao module(server);
  // Parameters are loaded while the database is reachable, and only then is the connection
  // redirected.
  module.DataModuleCreate();
  server.setSettings(unreachable);
  TDadosAtuProducao dados;
  std::string message;
  // IdentificarFicha throws the error, whereas PostCard returns it in outcome.failure.
  EXPECT_THROW(module.IdentificarFicha("123", "01", dados, message), db::DatabaseError);
  const CardOutcome outcome = module.PostCard({"123", "001", "01"});
  ASSERT_TRUE(outcome.failure);
  EXPECT_THROW(std::rethrow_exception(outcome.failure), db::DatabaseError);
}

}  // namespace
}  // namespace mts::test
