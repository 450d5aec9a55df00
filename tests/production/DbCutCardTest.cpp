/*
 * Tests how cut cards are checked and posted, both directly and through the module. The direct
 * path uses CutCards: VerificarFichaCorte decides whether card 123 may still be posted in a
 * sector, and GravarFichaCorteAtuSetor writes one FICHA_CORTE_ATU_SETOR row per sector. The module
 * path uses TdmAtuProducao::PostCard, built three ways, and also covers refusal and a failing
 * write. The fixture seeds two sectors, employee 001 (ANA, badge 1001, sector 01) and cut card
 * 123, then hands CutCards the connection before any check or posting runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "ProductionDatabaseTest.h"
#include "production/cards/CutCards.h"

namespace mts::test {
namespace {

class CutCardTest : public ProductionDatabaseTest {
 protected:
  void SetUp() override {
    ProductionDatabaseTest::SetUp();
    // A fatal failure in the base setup means the seeding below would run against an unprepared
    // database, so the test stops here.
    if (HasFatalFailure()) return;
    addSector("01", "CORTE", 1);
    addSector("02", "COSTURA", 2);
    addEmployee("001", "ANA", std::string("1001"), "01");
    addCutCard(123, 40);
    // CutCards needs the connection before verify or post is called; every helper below depends on
    // it.
    cutCards_.DefinirConexao(connection());
  }

  // Posts cut card 123 as the module does after validation.
  void post(const std::string& sector, const std::string& employee, const db::Timestamp& when) {
    // The card id is fixed at 123. The same moment is passed as DataHora and as the second
    // argument, and the first test reads it back as DATA_SAIDA_FS.
    TDadosAtuProducao dados;
    dados.IdFichaCorte = 123;
    dados.Setor = sector;
    dados.Funcionario = employee;
    dados.DataHora = when;
    cutCards_.GravarFichaCorteAtuSetor(dados, when);
  }

  bool verify(int id, const std::string& sector, std::string& message) {
    // The sentinel shows whether VerificarFichaCorte wrote a message. On acceptance it is left as
    // "untouched", so the tests can assert that nothing was reported.
    message = "untouched";
    return cutCards_.VerificarFichaCorte(id, sector, message);
  }

  CutCards cutCards_;
};

// One posting per card and sector: the first posting blocks a second in the same sector but not
// the first posting in another sector.
TEST_F(CutCardTest, IsPostedOncePerSector) {
  std::string message;
  ASSERT_TRUE(verify(123, "01", message));
  EXPECT_EQ(message, "untouched");

  post("01", "001", {2024, 3, 7, 8, 5, 9, 0});

  // queryOne expects exactly one row, so this also checks that the first posting wrote a single
  // row.
  const db::Row row = queryOne(
      "select ID_FS, ID_FICHA_CORTE_FS, SETOR_FS, FUNCIONARIO_FS, DATA_SAIDA_FS "
      "from FICHA_CORTE_ATU_SETOR");
  EXPECT_GT(row.integer("ID_FS"), 0);
  EXPECT_EQ(row.integer("ID_FICHA_CORTE_FS"), 123);
  EXPECT_EQ(row.text("SETOR_FS"), "01");
  EXPECT_EQ(row.text("FUNCIONARIO_FS"), "001");
  EXPECT_EQ(row.timestamp("DATA_SAIDA_FS"), (db::Timestamp{2024, 3, 7, 8, 5, 9, 0}));

  EXPECT_FALSE(verify(123, "01", message));
  // The refusal gives the stored exit moment as dd/mm/yyyy hh:mm:ss (08:05:09 here) and the name
  // found for employee code 001.
  EXPECT_EQ(message, "Ficha j\xE1 atualizada em 07/03/2024 08:05:09. Func: ANA");
  // Another sector may still post it, once.
  EXPECT_TRUE(verify(123, "02", message));
  // A posting with an empty employee code is still recorded, and it blocks sector 02 from then on.
  post("02", "", {2024, 3, 8, 14, 0, 0, 0});
  EXPECT_FALSE(verify(123, "02", message));
  // Without a known employee the message has no " Func: ".
  EXPECT_EQ(message, "Ficha j\xE1 atualizada em 08/03/2024 14:00:00.");
  EXPECT_EQ(count("FICHA_CORTE_ATU_SETOR"), 2);
  // Cut-card postings land only in FICHA_CORTE_ATU_SETOR; the sector production table stays empty.
  EXPECT_EQ(count("PRODUCAO_SETOR"), 0);
}

TEST_F(CutCardTest, MissingCardNamesItsTwelveDigitCode) {
  std::string message;
  EXPECT_FALSE(verify(124, "01", message));
  // Card 124 was never added. The message names it by the twelve-digit code that PostCard takes,
  // 280000000124.
  EXPECT_EQ(message, "Ficha 280000000124 n\xE3o encontrada.");
}

TEST_F(CutCardTest, DatesUpToTheStartOf2000DoNotCount) {
  // The third argument is the card's cancellation moment (see the cancelled-card test). Here both
  // that moment (the start of 2000) and the posting dated late 1999 are ignored, so the card is
  // accepted.
  addCutCard(200, 10, db::Timestamp{2000, 1, 1, 0, 0, 0, 0});
  insert("FICHA_CORTE_ATU_SETOR", {{"ID_FS", 0},
                                   {"ID_FICHA_CORTE_FS", 200},
                                   {"SETOR_FS", std::string("01")},
                                   {"FUNCIONARIO_FS", std::string("001")},
                                   {"DATA_SAIDA_FS", db::Timestamp{1999, 12, 31, 23, 0, 0, 0}}});
  std::string message;
  EXPECT_TRUE(verify(200, "01", message));
  EXPECT_EQ(message, "untouched");
}

TEST_F(CutCardTest, CancelledCardIsRefusedUnlessAlreadyPostedInTheSector) {
  addCutCard(300, 10, db::Timestamp{2024, 12, 31, 23, 59, 58, 0});
  std::string message;
  // Card 300 has a cancellation moment and no posting yet, so sector 02 is refused with that
  // moment.
  EXPECT_FALSE(verify(300, "02", message));
  EXPECT_EQ(message, "Ficha Cancelada em 31/12/2024 23:59:58.");

  // A posting in the sector is reported before the cancellation.
  insert("FICHA_CORTE_ATU_SETOR", {{"ID_FS", 0},
                                   {"ID_FICHA_CORTE_FS", 300},
                                   {"SETOR_FS", std::string("02")},
                                   {"DATA_SAIDA_FS", db::Timestamp{2024, 12, 1, 6, 0, 0, 0}}});
  // With a posting now present, the "already posted" message wins over the cancellation.
  EXPECT_FALSE(verify(300, "02", message));
  EXPECT_EQ(message, "Ficha j\xE1 atualizada em 01/12/2024 06:00:00.");
}

// A cut card through the module's one door, however the module is built:
// identified, validated and recorded under its lock, dated by the moment the
// lock was taken; refused before or after identification; or failed on the
// way with nothing recorded and the card it names.
TEST_F(CutCardTest, PostedThroughTheModuleWhicheverWayItIsBuilt) {
  // Sector 01 is made the cut-card sector. It is set before any build because the module reads its
  // parameters when it is created.
  setProductionParam("SETOR_BX_FICHA_CORTE", std::string("01"));
  // Declared before the builds so that it outlives every module built on it.
  db::Connection own(database().settings());
  const struct {
    const char* name;
    std::function<std::unique_ptr<TdmAtuProducao>()> make;
  } builds[] = {
      {"with a start-up reporter", [&] { return createModule(); }},
      {"on a borrowed connection, started by the caller",
       [&] {
         // This build borrows the connection, and the caller must run DataModuleCreate itself.
         auto module = std::make_unique<TdmAtuProducao>(own);
         module->DataModuleCreate();
         return module;
       }},
      {"on a connection of its own, started as a worker starts it",
       [&] {
         // This build gets only settings and opens its own connection when Start runs.
         auto module = std::make_unique<TdmAtuProducao>(database().settings());
         module->Start();
         return module;
       }},
  };
  for (const auto& build : builds) {
    SCOPED_TRACE(build.name);
    // Emptied for each build, so every build starts with card 123 unposted; the count of 1 below
    // depends on it.
    execute("delete from FICHA_CORTE_ATU_SETOR");
    auto module = build.make();

    const CardOutcome posted = module->PostCard({"280000000123", "001", "01"});
    EXPECT_FALSE(posted.failure);
    EXPECT_TRUE(posted.answer.Sucesso) << posted.answer.Mensagem;
    EXPECT_EQ(posted.postedKind, CardKind::CutCard);
    EXPECT_EQ(posted.cardKind, CardKind::CutCard);
    EXPECT_EQ(posted.sector, "01");
    const db::Row row = queryOne("select FUNCIONARIO_FS, DATA_SAIDA_FS from FICHA_CORTE_ATU_SETOR");
    EXPECT_EQ(row.text("FUNCIONARIO_FS"), "001");
    // The exit moment is filled in by the module rather than passed in, so the test checks only
    // that it is set.
    EXPECT_NE(row.timestamp("DATA_SAIDA_FS"), db::Timestamp{});

    const CardOutcome again = module->PostCard({"280000000123", "001", "01"});
    EXPECT_FALSE(again.answer.Sucesso);
    // rfind with position 0 is a prefix check, because the stored moment changes from run to run.
    EXPECT_EQ(again.answer.Mensagem.rfind("Ficha j\xE1 atualizada em ", 0), 0u)
        << again.answer.Mensagem;
    // A refused posting records nothing, so postedKind stays empty.
    EXPECT_EQ(again.postedKind, std::nullopt);
    EXPECT_EQ(count("FICHA_CORTE_ATU_SETOR"), 1);
  }

  auto module = createModule();
  // An unknown code is refused during identification: no failure, no card kind and an empty
  // sector.
  const CardOutcome unknown = module->PostCard({"280000000124", "001", "01"});
  EXPECT_FALSE(unknown.failure);
  EXPECT_FALSE(unknown.answer.Sucesso);
  EXPECT_EQ(unknown.answer.Mensagem, "Ficha 280000000124 n\xE3o encontrada.");
  EXPECT_EQ(unknown.cardKind, std::nullopt);
  EXPECT_EQ(unknown.sector, "");

  // The row the writer will number next is taken: the writer fails.
  execute("delete from FICHA_CORTE_ATU_SETOR");
  addCutCard(124, 10);
  // gen_id with a step of 0 reads the generator without moving it, so adding 1 gives the ID_FS the
  // writer will take next. Card 124 gives the blocking row an existing card.
  const std::int64_t next =
      queryOne("select gen_id(ID_FICHA_CORTE_ATU_SETOR, 0) + 1 as N from RDB$DATABASE").bigint("N");
  insert("FICHA_CORTE_ATU_SETOR", {{"ID_FS", next},
                                   {"ID_FICHA_CORTE_FS", 124},
                                   {"SETOR_FS", std::string("02")},
                                   {"DATA_SAIDA_FS", db::Timestamp{2024, 12, 1, 6, 0, 0, 0}}});
  // Card 123 is identified first, so cardKind and sector are known. The write then collides on
  // ID_FS and the DatabaseError comes back in failure, leaving only the blocking row.
  const CardOutcome failed = module->PostCard({"280000000123", "001", "01"});
  ASSERT_TRUE(failed.failure) << failed.answer.Mensagem;
  EXPECT_THROW(std::rethrow_exception(failed.failure), db::DatabaseError);
  EXPECT_FALSE(failed.answer.Sucesso);
  EXPECT_EQ(failed.postedKind, std::nullopt);
  EXPECT_EQ(failed.cardKind, CardKind::CutCard);
  EXPECT_EQ(failed.sector, "01");
  EXPECT_EQ(count("FICHA_CORTE_ATU_SETOR"), 1);
}

TEST_F(CutCardTest, RefusedPostingRaisesTheDatabaseError) {
  // FUNCIONARIO_FS holds three characters.
  const db::Timestamp when{2024, 3, 7, 8, 5, 9, 0};
  // The four-character code "1234" does not fit FUNCIONARIO_FS. The error reaches the caller, no
  // row remains and the card can still be posted.
  EXPECT_THROW(post("01", "1234", when), db::DatabaseError);
  EXPECT_EQ(count("FICHA_CORTE_ATU_SETOR"), 0);
  std::string message;
  EXPECT_TRUE(verify(123, "01", message));
}

}  // namespace
}  // namespace mts::test
