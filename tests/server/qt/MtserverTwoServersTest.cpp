// Two real mtserver processes on one database behind a Firebird server of the
// test's own (a factory running a second server, or a standby), one terminal
// of each sector on each. Fresh cards are each sent to both servers at the
// same moment: the card is posted once, the other terminal is refused with
// the posting that came first, and nothing is doubled in the database.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QtTestHelpers.h"
#include "ServerProcess.h"
#include "SimulatedTerminal.h"
#include "TempFolder.h"
#include "dataaccess/firebird/Connection.h"
#include "production/CardLockTable.h"
#include "support/DatabaseRows.h"
#include "support/DemoFactory.h"
#include "support/FreePort.h"
#include "support/PrivateFirebirdServer.h"

namespace mts {
namespace {

using bench::SimulatedTerminal;
using std::chrono::milliseconds;
using test::freePort;
using testing_support::ServerProcess;
using testing_support::TempFolder;
using testing_support::WaitUntil;
using testing_support::WriteFile;

// Each pass of the main test uses the same index for all four kinds, so six races per kind.
constexpr int kCardsOfEachKind = 6;
// The programme number opens every card code and fills every programme column in the rows added.
constexpr const char* kProgramme = "000301";

// Card numbers of the fresh cards: the first digit tells the kind.
std::string CardNumber(int kind, int index) {
  // Kind digit, then the index zero-padded to three digits: kind 2, index 3 gives "2003", index 12
  // gives "2012"; indexes 1 to 99 keep four characters.
  return std::to_string(kind) + (index < 10 ? "00" : "0") + std::to_string(index);
}
// Prefixes four zeros to the card number: "2003" becomes order "00002003".
std::string OrderNumber(int kind, int index) {
  return "0000" + CardNumber(kind, index);
}
// Programme, card and sub-card joined: "000301" + "1005" + "0000" gives a 14-character code.
std::string CardCode(const std::string& card, const char* subCard = "0000") {
  return std::string(kProgramme) + card + subCard;
}
// "1", the box number zero-padded to seven digits, then "00": 9000 gives "1000900000"; the number
// must have at most seven digits.
std::string BoxCode(int box) {
  std::string digits = std::to_string(box);
  return "1" + std::string(7 - digits.size(), '0') + digits + "00";
}

// Each value is the first digit of the card numbers CardNumber makes.
enum Kind { kWholeCard = 1, kSubCard = 2, kIntoStock = 3, kBoxes = 4 };

// One server of the pair, with a terminal for each badge it is given.
class Server {
 public:
  // folder_ and port_ are declared before process_, so both are set when process_ is built and
  // when the body writes the ini; extra settings go last in the database section.
  Server(const test::PrivateFirebirdServer& firebird, const std::filesystem::path& database,
         const std::string& moreSettings = "")
      : process_(folder_) {
    WriteFile(folder_ / "mtserver.ini",
              "[SERVER-CONFIG]\nPORTA-IP=" + std::to_string(port_) + "\n[BDADOS-CONFIG]\nBDADOS=" +
                  firebird.connectionString(database) + "\nCHAVE=" + firebird.password() +
                  "\nVersaoFirebird=3\nTEMPO-ESPERA-BLOQUEIO=10\n" + moreSettings);
  }

  void start() {
    process_.start();
    // A server counts as started only once its log reports it active; on timeout its error output
    // is shown.
    ASSERT_TRUE(WaitUntil([&] { return process_.logHas("AtivarServer: servidor ativo"); }))
        << process_.errors();
  }

  SimulatedTerminal& terminal(const std::string& badge) {
    // One terminal per badge per server: a badge already in use returns the same terminal,
    // otherwise a new one is numbered by count plus one, connected with a 20000 ms timeout and
    // badged in.
    for (auto& terminal : terminals_) {
      if (terminal->badge() == badge) return *terminal;
    }
    const int number = static_cast<int>(terminals_.size()) + 1;
    terminals_.push_back(std::make_unique<SimulatedTerminal>(port_, number, milliseconds(20000)));
    terminals_.back()->badgeIn(badge);
    return *terminals_.back();
  }

  ServerProcess& process() { return process_; }

 private:
  TempFolder folder_;
  int port_ = freePort();
  ServerProcess process_;
  // Held by pointer so references handed out by terminal() stay valid as the vector grows.
  std::vector<std::unique_ptr<SimulatedTerminal>> terminals_;
};

class MtserverTwoServers : public testing::Test {
 protected:
  // All rows exist before either server starts.
  void SetUp() override {
    db::Connection connection(firebird_.settings(database_.path()));
    AddFreshCards(connection);
    first_.start();
    second_.start();
  }

  // Cards of each kind that no one has posted yet, each with the postings of
  // the sectors before the one it is sent to.
  void AddFreshCards(db::Connection& connection) {
    test::insertRow(connection, "PROGRAMACAO",
                    {{"NUM_PO", kProgramme}, {"ENCERRADA_PO", "N"}, {"FILIAL_PO", 1}});
    // Two boxes per boxes-kind card, counted from 9000, so card i owns boxes 9000 + 2(i - 1) and
    // the next one.
    int box = 9000;
    for (int i = 1; i <= kCardsOfEachKind; ++i) {
      // A whole card of 12 pairs in size 38 with no earlier sector posted.
      AddCard(connection, kWholeCard, i, "1020", {{"38", 12}}, {});
      // Six plus six pairs already posted in sector 10, with sub-card 0001 holding the six pairs
      // of size 38; 7000 + i keeps the sub-card ids distinct.
      AddCard(connection, kSubCard, i, "1020", {{"38", 6}, {"39", 6}}, {"10"});
      test::insertRow(connection, "SUBPROD",
                      {{"ID_PR", 7000 + i},
                       {"PROG_PR", kProgramme},
                       {"FICHA_PR", CardNumber(kSubCard, i)},
                       {"SUBFICHA_PR", "0001"},
                       {"TAMA_PR", "38"},
                       {"QTDE_PR", 6}});
      // Twelve pairs over three sizes, posted through sectors 10, 21, 30 and 40.
      AddCard(connection, kIntoStock, i, "1020", {{"38", 4}, {"39", 4}, {"40", 4}},
              {"10", "21", "30", "40"});
      // Twenty-four pairs of another product, split by the loop below into two boxes of 12: sizes
      // 34 and 35 in talão 0001, 36 and 37 in 0002.
      AddCard(connection, kBoxes, i, "2035", {{"34", 6}, {"35", 6}, {"36", 6}, {"37", 6}},
              {"10", "30", "40"});
      for (const auto& [talao, sizes] : {std::pair{"0001", "34 35"}, std::pair{"0002", "36 37"}}) {
        test::insertRow(connection, "CODCXCOLET",
                        {{"CODIGO_CX", box++},
                         {"PEDIDO_CX", OrderNumber(kBoxes, i)},
                         {"ITEMPED_CX", "001"},
                         {"TALAO_CX", talao},
                         {"QTDEPAR_CX", 12},
                         {"NUMERACAO_CX", sizes},
                         {"QTPARES_CX", " 6  6"}});
      }
    }
  }

  void AddCard(db::Connection& connection, Kind kind, int index, const char* product,
               const std::vector<std::pair<const char*, int>>& sizes,
               const std::vector<const char*>& postedIn) {
    const std::string card = CardNumber(kind, index);
    const std::string order = OrderNumber(kind, index);
    // pairs totals the grade rows and is used as the quantity of both the production row and every
    // earlier sector posting.
    int pairs = 0;
    for (const auto& [size, count] : sizes) {
      test::insertRow(
          connection, "ITENSPVGRADE",
          {{"PEDIDO_IT", order}, {"ITEM_IT", "001"}, {"TAM_IT", size}, {"QTPED_IT", count}});
      pairs += count;
    }
    // Each card gets its own order with one item 001 in status "P", tied to the card through
    // FICHA_IT.
    test::insertRow(connection, "PEDVENDA",
                    {{"NUM_PV", order}, {"TIPO_PV", "N"}, {"FILIAL_PV", 1}});
    test::insertRow(connection, "ITENSPV",
                    {{"PEDIDO_IT", order},
                     {"ITEM_IT", "001"},
                     {"PROD_IT", product},
                     {"PADRON_IT", "001"},
                     {"PROG_IT", kProgramme},
                     {"FICHA_IT", card},
                     {"SIT_IT", "P"}});
    test::insertRow(connection, "PRODUCAO",
                    {{"PROG_PR", kProgramme}, {"FICHA_PR", card}, {"QTDE_PR", pairs}});
    for (const char* sector : postedIn) {
      test::insertRow(connection, "PRODUCAO_SETOR",
                      {{"ID_PS", 0},
                       {"PROG_PS", kProgramme},
                       {"FICHA_PS", card},
                       {"SUBFICHA_PS", "0000"},
                       {"SETOR_PS", sector},
                       {"DTSAIDA_PS", db::Timestamp{2025, 3, 10, 8, 0, 0}},
                       {"HORASAIDA_PS", "08:00"},
                       {"FUNCIONAR_PS", "001"},
                       {"QTDE_PS", pairs},
                       {"TIPO_OPERACAO_SETOR_PS", "P"},
                       {"TIPO_ATUALIZACAO_PS", "F"}});
    }
  }

  // Sends one code on a terminal of each server at the same moment; returns
  // both answers.
  std::pair<SimulatedTerminal::CardAnswer, SimulatedTerminal::CardAnswer> PostOnBoth(
      const std::string& badge, const std::string& firstCode, const std::string& secondCode) {
    // The terminals are made, or reused, before the barrier, so only the posts themselves race.
    SimulatedTerminal& a = first_.terminal(badge);
    SimulatedTerminal& b = second_.terminal(badge);
    // Each thread waits at the barrier until both arrive, sending the two codes as close together
    // as threads allow.
    std::barrier together(2);
    SimulatedTerminal::CardAnswer second;
    std::string secondFailure;
    // Failures are kept as text instead of leaving the thread, and the thread is joined before the
    // locals it captures by reference go away.
    std::thread other([&] {
      together.arrive_and_wait();
      try {
        second = b.postCard(secondCode);
      } catch (const std::exception& error) {
        secondFailure = error.what();
      }
    });
    together.arrive_and_wait();
    SimulatedTerminal::CardAnswer first;
    std::string firstFailure;
    try {
      first = a.postCard(firstCode);
    } catch (const std::exception& error) {
      firstFailure = error.what();
    }
    other.join();
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
    return {first, second};
  }

  // One of the two posted the card, the other was told who posted it first.
  static void ExpectPostedOnce(
      const std::pair<SimulatedTerminal::CardAnswer, SimulatedTerminal::CardAnswer>& answers) {
    const auto& [first, second] = answers;
    // Exactly one answer is refused; the refused screen's detail, with its line breaks removed,
    // must say the card was already posted.
    EXPECT_NE(first.refused, second.refused) << first.screen << "\n" << second.screen;
    std::string detail = first.refused ? first.detail : second.detail;
    std::erase(detail, '\n');
    EXPECT_NE(detail.find("JA ATUALIZADA"), std::string::npos) << detail;
  }

  // Each query opens a fresh connection of its own.
  std::int64_t Rows(const std::string& table, const std::string& where, const db::Params& params) {
    db::Connection connection(firebird_.settings(database_.path()));
    return test::countRows(connection, table, where, params);
  }
  std::int64_t StockPairs(const std::string& where, const db::Params& params) {
    db::Connection connection(firebird_.settings(database_.path()));
    // Sums the stock entries joined to production-stock rows on six key columns; coalesce gives 0
    // when none match, and the caller's condition refers to the P alias.
    return test::queryOne(connection,
                          "select cast(coalesce(sum(E.QTDE_EMP), 0) as integer) PAIRS "
                          "from PRODUCAO_ESTOQUE P join ENTRADAMP E on E.FILIAL_EMP = "
                          "P.FILIAL_EMP_ES and E.FORNEC_EMP = P.FORNEC_EMP_ES and E.DOCTO_EMP = "
                          "P.DOCTO_EMP_ES and E.SERIE_EMP = P.SERIE_EMP_ES and E.ITEM_EMP = "
                          "P.ITEM_EMP_ES and E.ORDEM_EMP = P.ORDEM_EMP_ES where " +
                              where,
                          params)
        .bigint("PAIRS");
  }
  std::string ItemStatus(int kind, int index) {
    db::Connection connection(firebird_.settings(database_.path()));
    return test::queryOne(connection, "select SIT_IT from ITENSPV where PEDIDO_IT = :P",
                          {{"P", OrderNumber(static_cast<Kind>(kind), index)}})
        .text("SIT_IT");
  }

  // Declared before the servers that use them in their initialisers, and therefore destroyed after
  // them.
  test::DemoFactoryDatabase database_;
  test::PrivateFirebirdServer firebird_;
  Server first_{firebird_, database_.path()};
  Server second_{firebird_, database_.path()};
};

TEST_F(MtserverTwoServers, ACardSentToBothServersAtOnceIsPostedOnceAndTheOtherIsRefused) {
  for (int i = 1; i <= kCardsOfEachKind; ++i) {
    SCOPED_TRACE(i);
    const std::string whole = CardCode(CardNumber(kWholeCard, i));
    ExpectPostedOnce(PostOnBoth("1001", whole, whole));
    const std::string sub = CardCode(CardNumber(kSubCard, i), "0001");
    ExpectPostedOnce(PostOnBoth("1002", sub, sub));
    const std::string stock = CardCode(CardNumber(kIntoStock, i));
    ExpectPostedOnce(PostOnBoth("1006", stock, stock));
    // Two different boxes of one order item: both post, and the last of them
    // releases the item, once.
    const int box = 9000 + 2 * (i - 1);
    const auto boxes = PostOnBoth("1006", BoxCode(box), BoxCode(box + 1));
    EXPECT_FALSE(boxes.first.refused) << boxes.first.detail;
    EXPECT_FALSE(boxes.second.refused) << boxes.second.detail;
  }

  for (int i = 1; i <= kCardsOfEachKind; ++i) {
    SCOPED_TRACE(i);
    // One sector 10 posting for each whole card shows that the losing server wrote nothing.
    const db::Params card = {{"PROG", kProgramme}, {"FICHA", CardNumber(kWholeCard, i)}};
    EXPECT_EQ(
        Rows("PRODUCAO_SETOR", "PROG_PS = :PROG and FICHA_PS = :FICHA and SETOR_PS = '10'", card),
        1);
    const db::Params sub = {{"PROG", kProgramme}, {"FICHA", CardNumber(kSubCard, i)}};
    EXPECT_EQ(Rows("PRODUCAO_SETOR",
                   "PROG_PS = :PROG and FICHA_PS = :FICHA and SETOR_PS = '21' and "
                   "SUBFICHA_PS = '0001'",
                   sub),
              1);
    const db::Params stock = {{"PROG", kProgramme}, {"FICHA", CardNumber(kIntoStock, i)}};
    EXPECT_EQ(
        Rows("PRODUCAO_SETOR", "PROG_PS = :PROG and FICHA_PS = :FICHA and SETOR_PS = '50'", stock),
        1);
    // Twelve pairs entered stock (4 + 4 + 4), once, and the item moved to "E".
    EXPECT_EQ(StockPairs("P.PROG_ES = :PROG and P.FICHA_ES = :FICHA", stock), 12);
    EXPECT_EQ(ItemStatus(kIntoStock, i), "E");

    const db::Params item = {{"PEDIDO", OrderNumber(kBoxes, i)}};
    // The boxes' item is "L" with one change-log row keyed order|001, and 24 pairs (two boxes of
    // 12) in stock.
    EXPECT_EQ(ItemStatus(kBoxes, i), "L");
    EXPECT_EQ(Rows("LOG_ALTERACAO", "ARQ_LA = 'ITENSPV' and CHAVE_LA = :PEDIDO || '|001'", item),
              1);
    EXPECT_EQ(StockPairs("P.PEDIDO_ES = :PEDIDO and P.ITEM_PED_ES = '001'", item), 24);
  }

  // Neither server restarted or reported a connection error, and each exits with status 0 on
  // terminate.
  for (Server* server : {&first_, &second_}) {
    const std::string output = server->process().output();
    EXPECT_EQ(output.find("Servidor Reiniciada"), std::string::npos) << output;
    EXPECT_EQ(output.find("Erro Conex"), std::string::npos) << output;
    EXPECT_EQ(server->process().terminate(), 0) << server->process().errors();
  }
}

// A factory database without the servers' lock table, two servers started at
// the same moment: the table is made (the maker says so in its log), there is
// one, and both post from their first card.
TEST(MtserverLockTable, TwoServersStartingTogetherMakeTheMissingTableAndBothPost) {
  test::DemoFactoryDatabase database;
  test::PrivateFirebirdServer firebird;
  {
    db::Connection connection(firebird.settings(database.path()));
    connection.execute("drop table BLOQUEIO_CHAVE");
  }
  Server first(firebird, database.path());
  Server second(firebird, database.path());
  // Both processes are started before either is waited on, so they reach the missing table at
  // about the same time.
  first.process().start();
  second.process().start();
  for (Server* server : {&first, &second}) {
    ASSERT_TRUE(WaitUntil([&] { return server->process().logHas("AtivarServer: servidor ativo"); }))
        << server->process().errors();
  }
  EXPECT_FALSE(first.terminal("1004").postCard("00010100010000").refused);
  EXPECT_FALSE(second.terminal("1002").postCard("00010100020001").refused);

  // At least one server reports making the table, and the system catalogue holds exactly one, so
  // neither start-up made it twice.
  int told = 0;
  for (Server* server : {&first, &second}) {
    if (server->process().logHas("BLOQUEIO_CHAVE: a tabela")) ++told;
    EXPECT_EQ(server->process().terminate(), 0) << server->process().errors();
  }
  EXPECT_GE(told, 1);
  db::Connection connection(firebird.settings(database.path()));
  EXPECT_EQ(test::countRows(connection, "RDB$RELATIONS", "RDB$RELATION_NAME = 'BLOQUEIO_CHAVE'"),
            1);
}

// With the table's creation forbidden, the missing table is named at start
// and behind "," on the terminal; once an administrator makes it while the
// server runs, cards post again within a minute, without a restart.
TEST(MtserverLockTable, AMissingTableIsNamedAndFoundOnceMadeWithoutARestart) {
  test::DemoFactoryDatabase database;
  test::PrivateFirebirdServer firebird;
  {
    db::Connection connection(firebird.settings(database.path()));
    connection.execute("drop table BLOQUEIO_CHAVE");
  }
  // CRIAR-TABELA-BLOQUEIO=N forbids the server from creating the table.
  Server server(firebird, database.path(), "CRIAR-TABELA-BLOQUEIO=N\n");
  server.start();
  ASSERT_TRUE(WaitUntil([&] {
    return server.process().logHas("O banco n\xE3o tem a tabela BLOQUEIO_CHAVE");
  })) << server.process().log();
  // The post is refused, and its detail, with line breaks removed, names the table and tells the
  // user to call support.
  const SimulatedTerminal::CardAnswer refused = server.terminal("1004").postCard("00010100010000");
  EXPECT_TRUE(refused.refused);
  std::string detail = refused.detail;
  std::erase(detail, '\n');
  EXPECT_NE(detail.find("BLOQUEIO_CHAVE"), std::string::npos) << detail;
  EXPECT_NE(detail.find("AVISE O SUPORTE"), std::string::npos) << detail;

  {
    // The table is created on a separate connection while the server keeps running.
    db::Connection administrator(firebird.settings(database.path()));
    CardLockTable::Create(administrator);
  }
  // Waits up to 75000 ms for the server to log that the schema is now complete; the same card then
  // posts.
  ASSERT_TRUE(WaitUntil([&] { return server.process().logHas("tem agora tudo"); }, 75000))
      << server.process().log();
  EXPECT_FALSE(server.terminal("1004").postCard("00010100010000").refused);
  EXPECT_EQ(server.process().terminate(), 0) << server.process().errors();
}

}  // namespace
}  // namespace mts
