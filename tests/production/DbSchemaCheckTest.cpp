// What the database lacks of what the server's statements need: read from the
// database's messages, and found by preparing every statement at attach.
#include <gtest/gtest.h>

#include <string>

#include "dataaccess/firebird/UnknownObject.h"
#include "production/CardLockTable.h"
#include "production/ProductionStatements.h"
#include "production/SchemaCheck.h"
#include "production/SchemaWatch.h"
#include "support/TestDatabase.h"

namespace mts::test {
namespace {

using db::UnknownObject;

TEST(UnknownObjectTest, NamesTheObjectTheMessageCallsUnknown) {
  struct Case {
    const char* message;
    const char* sql;
    std::optional<UnknownObject::Kind> kind;
    const char* name;
  };
  const Case cases[] = {
      {"Dynamic SQL Error\n-SQL error code = -204\n-Table unknown\n-BLOQUEIO_CHAVE\n-At line 1, "
       "column 15",
       "", UnknownObject::Kind::Table, "BLOQUEIO_CHAVE"},
      {"Dynamic SQL Error\r\n-SQL error code = -204\r\n-Procedure unknown\r\n-GRAVALOG", "",
       UnknownObject::Kind::Procedure, "GRAVALOG"},
      {"invalid request BLR at offset 48\n-generator ID_PRODUCAO_SETOR is not defined", "",
       UnknownObject::Kind::Generator, "ID_PRODUCAO_SETOR"},
      // A column's alias is resolved through the statement; a statement of
      // one table gives its table; otherwise the column as named.
      {"Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-CX.DATA_CANC_CX",
       "select CX.DATA_CANC_CX from CODCXCOLET CX join ITENSPV IT on IT.PEDIDO_IT = CX.PEDIDO_CX",
       UnknownObject::Kind::Column, "CODCXCOLET.DATA_CANC_CX"},
      {"Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-GRADE_PR",
       "update PRODUTO set GRADE_PR = 1", UnknownObject::Kind::Column, "PRODUTO.GRADE_PR"},
      {"Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-GRADE_PR",
       "select GRADE_PR from PRODUTO join ITENSPV on 1 = 1", UnknownObject::Kind::Column,
       "GRADE_PR"},
      {"deadlock\n-update conflicts with concurrent update", "", std::nullopt, ""},
      {"Dynamic SQL Error\n-Table unknown", "", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const std::optional<UnknownObject> found = db::FindUnknownObject(c.message, c.sql);
    ASSERT_EQ(found.has_value(), c.kind.has_value());
    if (!found) continue;
    EXPECT_EQ(found->kind, *c.kind);
    EXPECT_EQ(found->name, c.name);
  }
}

// The factory schema has everything; a copy without the lock table and
// without a column box-label identification reads has both named, each once,
// with the statements that need it.
TEST(SchemaCheckTest, NamesEachMissingTableAndColumnOnce) {
  TestDatabase database(factorySchema());
  db::Connection connection(database.settings());
  const SchemaCheckResult whole = CheckSchema(connection, ProductionStatements());
  EXPECT_TRUE(whole.ready()) << (whole.Lines().empty() ? "" : whole.Lines().front());

  connection.close();  // its prepared statements hold the tables
  {
    db::Connection admin(database.settings());
    admin.execute("drop table BLOQUEIO_CHAVE");
    admin.execute("alter table CODCXCOLET drop DATA_CANC_CX");
  }
  const SchemaCheckResult lacking = CheckSchema(connection, ProductionStatements());
  EXPECT_TRUE(lacking.failed.empty()) << lacking.failed.front().message;
  EXPECT_EQ(lacking.Names(),
            (std::vector<std::string>{"CODCXCOLET.DATA_CANC_CX", "BLOQUEIO_CHAVE"}));
  for (const SchemaCheckResult::Missing& missing : lacking.missing) {
    EXPECT_FALSE(missing.statements.empty()) << missing.object.name;
  }
  const std::vector<std::string> lines = lacking.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("O banco n\xE3o tem a tabela BLOQUEIO_CHAVE (", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find("db/upgrade-card-locks.sql"), std::string::npos);
}

// A worker's watch reports at attach; while something is missing it checks
// again once a minute, so a table made meanwhile is found without a restart;
// after a lost connection the next check goes again at once.
TEST(SchemaWatchTest, ChecksAgainEachMinuteWhileSomethingIsMissingAndAfterAReattach) {
  TestDatabase database(factorySchema());
  {
    db::Connection admin(database.settings());
    admin.execute("drop table BLOQUEIO_CHAVE");
  }
  db::Connection connection(database.settings());
  std::vector<std::vector<std::string>> reports;
  SchemaWatch watch([&](const SchemaCheckResult& result) { reports.push_back(result.Names()); });
  const SchemaWatch::Clock::time_point start{};
  watch.OnAttach(connection, start);
  ASSERT_EQ(reports, (std::vector<std::vector<std::string>>{{"BLOQUEIO_CHAVE"}}));

  db::Connection admin(database.settings());
  CardLockTable::Create(admin);
  watch.OnCheck(connection, start + std::chrono::seconds(30));
  EXPECT_EQ(reports.size(), 1u) << "checked again within the minute";
  watch.OnCheck(connection, start + std::chrono::seconds(61));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(reports.back().empty());
  watch.OnCheck(connection, start + std::chrono::minutes(5));
  EXPECT_EQ(reports.size(), 2u) << "nothing missing: no more checks";

  watch.ConnectionLost();
  watch.OnCheck(connection, start + std::chrono::minutes(5));
  EXPECT_EQ(reports.size(), 3u) << "a reattach checks again";
}

}  // namespace
}  // namespace mts::test
