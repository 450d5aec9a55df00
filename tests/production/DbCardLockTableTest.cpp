// The card lock's own table on a real Firebird server (one of the test's own),
// reached by several attachments as several servers reach it: a row per key,
// made on first use, cleaned up, and the table made by the server itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dataaccess/firebird/DatabaseError.h"
#include "production/CardLock.h"
#include "production/CardLockTable.h"
#include "production/CardUnitOfWork.h"
#include "support/DatabaseRows.h"
#include "support/PrivateFirebirdServer.h"
#include "support/TestDatabase.h"

namespace mts::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Two keys that fell on the same slot (1532) when keys were hashed to 4096
// shared rows: the held demo card and a card of the benchmark's floor.
const std::string kHeldKey = "FICHA 000101/0001";
const std::string kSlotSharer = "FICHA 800022/0049";

class CardLockTableTest : public ::testing::Test {
 protected:
  db::ConnectionSettings settings(int lockTimeoutSeconds = 5) const {
    db::ConnectionSettings settings = server_.settings(database_.path());
    settings.lockTimeoutSeconds = lockTimeoutSeconds;
    return settings;
  }

  std::int64_t lockRows(const std::string& where = "CHAVE_BC <> '#LIMPEZA'") {
    return countRows(setup_, "BLOQUEIO_CHAVE", where);
  }

  void log(db::Connection& connection, const std::string& key) {
    connection.execute(
        "insert into LOG_ALTERACAO (ID_LA, CHAVE_LA) values (gen_id(ID_LOG_ALTERACAO, 1), :K)",
        {{"K", key}});
  }

  TestDatabase database_{factorySchema()};
  PrivateFirebirdServer server_;
  db::Connection setup_{settings()};
};

TEST_F(CardLockTableTest, KeysThatSharedASlotNoLongerWaitForEachOther) {
  ASSERT_EQ(CardLockSlot(kHeldKey), CardLockSlot(kSlotSharer));
  db::Connection a(settings());
  db::Connection b(settings());
  CardUnitOfWork holder;
  CardUnitOfWork other;
  holder.DefinirConexao(a);
  other.DefinirConexao(b);
  // Both keys new: each card makes its row first.
  holder.Run({kHeldKey}, [&] {
    const auto started = Clock::now();
    const TRetorno posted = other.Run({kSlotSharer}, [] { return TRetorno{true, ""}; });
    EXPECT_TRUE(posted.Sucesso);
    EXPECT_LT(Clock::now() - started, milliseconds(500)) << "the other key waited";
    return TRetorno{true, ""};
  });
  EXPECT_EQ(lockRows(), 2);
}

// Servers posting the same new key at the same moment, many times over: each
// key ends with one row, every card runs once at a time (the second sees the
// first's row) and none is answered with an error.
TEST_F(CardLockTableTest, ANewKeyFromTwoServersAtOnceEndsWithOneRowAndEachCardOnce) {
  constexpr int kKeys = 20;
  db::Connection a(settings());
  db::Connection b(settings());
  std::vector<std::string> errors;
  std::mutex errorsMutex;
  const auto post = [&](db::Connection& connection, const std::string& who) {
    CardUnitOfWork unit;
    unit.DefinirConexao(connection);
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "FICHA 900000/" + std::to_string(1000 + k);
      try {
        unit.Run({key}, [&] {
          // Recorded once: the second writer sees the first's row and refuses.
          if (countRows(connection, "LOG_ALTERACAO", "CHAVE_LA = '" + key + "'") > 0)
            return TRetorno{false, "already"};
          log(connection, key);
          return TRetorno{true, ""};
        });
      } catch (const std::exception& error) {
        std::lock_guard lock(errorsMutex);
        errors.push_back(who + " " + key + ": " + error.what());
      }
    }
  };
  std::thread first([&] { post(a, "a"); });
  std::thread second([&] { post(b, "b"); });
  first.join();
  second.join();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(lockRows(), kKeys);
  EXPECT_EQ(countRows(setup_, "LOG_ALTERACAO"), kKeys);
}

// The clean-up deletes the rows of keys unused for the given days, a round
// at most once a minute whichever server asks; the clean-up row and a key
// used recently stay. Cards of old keys posted meanwhile (their rows aged
// again and again) neither wait nor fail: a deleted row is made again by its
// next card.
TEST_F(CardLockTableTest, TheCleanUpDeletesOldKeysWhileTheirCardsPost) {
  constexpr int kOld = 30;
  constexpr int kIdle = 20;  // old keys no card uses any more
  for (int k = 0; k < kIdle; ++k) {
    setup_.execute(
        "insert into BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC) "
        "values (:K, dateadd(-40 day to current_timestamp))",
        {{"K", "FICHA 700001/" + std::to_string(1000 + k)}});
  }
  for (int k = 0; k < kOld; ++k) {
    setup_.execute(
        "insert into BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC) "
        "values (:K, dateadd(-40 day to current_timestamp))",
        {{"K", "FICHA 700000/" + std::to_string(1000 + k)}});
  }
  setup_.execute(
      "insert into BLOQUEIO_CHAVE (CHAVE_BC, USADA_BC) "
      "values ('FICHA 700000/recent', dateadd(-10 day to current_timestamp))");

  db::Connection poster(settings());
  std::atomic<bool> cleaning{true};
  std::vector<std::string> failures;
  Clock::duration slowest{};
  std::thread cards([&] {
    CardUnitOfWork unit;
    unit.DefinirConexao(poster);
    while (cleaning) {
      for (int k = 0; k < kOld && cleaning; ++k) {
        const auto started = Clock::now();
        try {
          unit.Run({"FICHA 700000/" + std::to_string(1000 + k)}, [] { return TRetorno{true, ""}; });
        } catch (const std::exception& error) {
          failures.push_back(error.what());
        }
        slowest = std::max(slowest, Clock::now() - started);
      }
    }
  });
  db::Connection cleaner(settings());
  db::Connection otherServer(settings());
  int deleted = 0;
  try {
    for (int round = 0; round < 3; ++round) {
      // The keys made old again while the cards keep using them, one at a
      // time: a key a card holds meanwhile stays as the card left it.
      for (int k = 0; k < kOld; ++k) {
        try {
          setup_.execute(
              "update BLOQUEIO_CHAVE set USADA_BC = dateadd(-40 day to current_timestamp) "
              "where CHAVE_BC = :K",
              {{"K", "FICHA 700000/" + std::to_string(1000 + k)}});
        } catch (const db::DatabaseError& error) {
          if (!error.conflict()) throw;
        }
      }
      setup_.execute(
          "update BLOQUEIO_CHAVE set USADA_BC = timestamp '2000-01-01 00:00:00' "
          "where CHAVE_BC = '#LIMPEZA'");
      deleted += CardLockTable::CleanUp(cleaner, 30);
      EXPECT_EQ(CardLockTable::CleanUp(otherServer, 30), 0) << "a second round within the minute";
    }
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
  cleaning = false;
  cards.join();

  EXPECT_TRUE(failures.empty()) << failures.front();
  EXPECT_LT(slowest, milliseconds(1000));
  EXPECT_GE(deleted, kIdle);
  EXPECT_EQ(lockRows("CHAVE_BC starting with 'FICHA 700001/'"), 0);
  EXPECT_EQ(lockRows("CHAVE_BC = 'FICHA 700000/recent'"), 1);
  EXPECT_EQ(lockRows("CHAVE_BC = '#LIMPEZA'"), 1);
}

// A database without the table (made before it, or dropped): several
// attachments asking at the same time all end without an error and with one
// table, which says what it made where it made it; then a card posts.
// (Firebird may let two CREATE TABLE statements that overlap both succeed:
// then both say so.)
TEST_F(CardLockTableTest, SeveralAttachingAtOnceEndWithOneTableAndNoError) {
  setup_.execute("drop table BLOQUEIO_CHAVE");
  setup_.close();
  constexpr int kServers = 4;
  std::vector<std::string> said(kServers);
  std::vector<std::string> errors(kServers);
  std::vector<std::thread> servers;
  for (int s = 0; s < kServers; ++s) {
    servers.emplace_back([&, s] {
      try {
        db::Connection connection(settings());
        said[static_cast<std::size_t>(s)] = CardLockTable::Create(connection);
      } catch (const std::exception& error) {
        errors[static_cast<std::size_t>(s)] = error.what();
      }
    });
  }
  for (std::thread& server : servers) server.join();

  int made = 0;
  for (int s = 0; s < kServers; ++s) {
    EXPECT_EQ(errors[static_cast<std::size_t>(s)], "");
    if (said[static_cast<std::size_t>(s)].find("a tabela") != std::string::npos) ++made;
  }
  EXPECT_GE(made, 1);
  EXPECT_EQ(countRows(setup_, "RDB$RELATIONS", "RDB$RELATION_NAME = 'BLOQUEIO_CHAVE'"), 1);
  EXPECT_EQ(lockRows("CHAVE_BC = '#LIMPEZA'"), 1);
  db::Connection again(settings());
  EXPECT_EQ(CardLockTable::Create(again), "") << "nothing is missing any more";

  CardUnitOfWork unit;
  unit.DefinirConexao(again);
  EXPECT_TRUE(unit.Run({kHeldKey}, [] { return TRetorno{true, ""}; }).Sucesso);
}

}  // namespace
}  // namespace mts::test
