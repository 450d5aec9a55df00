/*
 * Reads a provider's rows through its query and writes a dataset's posted changes back as
 * parameterized INSERT and UPDATE statements. fetchAll() runs the query and remembers the table
 * named after its first top-level FROM, so applyUpdates() can write only after a fetch has found a
 * table. Each change goes through applyInsert or applyModify. These build their SQL with a
 * StatementBuilder that numbers placeholders and binds their values, and every statement of one
 * call runs inside the same TransactionScope on the query's connection.
 */
#include "dataaccess/datasets/DatasetProvider.h"

#include "routines/Windows1252Text.h"

#include <cctype>

#include "dataaccess/datasets/DatasetError.h"
#include "dataaccess/datasets/DatasetText.h"
#include "dataaccess/datasets/VNSQLQuery.h"
#include "dataaccess/firebird/Connection.h"
#include "dataaccess/firebird/DatabaseError.h"
#include "dataaccess/firebird/SqlLexing.h"
#include "dataaccess/firebird/TransactionScope.h"

namespace mts {

namespace {

// Characters that continue an unquoted identifier or keyword; the cast to unsigned char keeps
// bytes above 127 from reaching isalnum as negative values.
bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

// Numbers placeholders in call order and binds each to its value, so a statement's text and its
// Params always agree; one builder per statement restarts the numbering at 1.
class StatementBuilder {
 public:
  std::string placeholder(const db::Value& value) {
    // Appended rather than "P" + ...: at -O3 GCC 12 reports a false -Wrestrict
    // on operator+(const char*, std::string&&).
    std::string name = "P";
    name += std::to_string(++count_);
    params_.set(name, value);
    // The Params key has no colon, the returned text does: the third call binds P3 and returns
    // ":P3".
    return ":" + name;
  }
  const db::Params& params() const { return params_; }

 private:
  int count_ = 0;
  db::Params params_;
};

void applyInsert(db::Connection& connection, const std::string& table,
                 const std::vector<DatasetField>& fields, const DatasetChange& change) {
  StatementBuilder builder;
  std::string columns;
  std::string values;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Memory-only fields have no column, and unassigned ones are left out so the table's defaults
    // apply; change.assigned needs one entry per field, or at() throws.
    if (fields[i].memoryOnly || !change.assigned.at(i)) continue;
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += fields[i].name;
    values += builder.placeholder(change.current->values().at(i));
  }
  // With no field assigned, a column list would be empty and invalid, so the row takes the table's
  // defaults alone.
  std::string sql = columns.empty()
                        ? "insert into " + table + " default values"
                        : "insert into " + table + " (" + columns + ") values (" + values + ")";
  connection.execute(sql, builder.params());
}

void applyModify(db::Connection& connection, const std::string& table,
                 const std::vector<DatasetField>& fields, const DatasetChange& change) {
  StatementBuilder builder;
  std::string assignments;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const db::Value& now = change.current->values().at(i);
    // Only fields whose value differs from the fetched one are set: NAME changed from 'A' to 'B'
    // gives "NAME = :P1".
    if (fields[i].memoryOnly || change.original->values().at(i) == now) continue;
    if (!assignments.empty()) assignments += ", ";
    assignments += fields[i].name + " = " + builder.placeholder(now);
  }
  // A modify with no real difference sends nothing and skips the key check below.
  if (assignments.empty()) return;

  std::string condition;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The WHERE clause uses the key values as fetched, not as edited, so a row whose key was
    // edited is still found.
    if (fields[i].memoryOnly || !fields[i].flags.inKey) continue;
    const db::Value& was = change.original->values().at(i);
    if (!condition.empty()) condition += " and ";
    condition += fields[i].name;
    condition +=
        std::holds_alternative<db::Null>(was) ? " is null" : " = " + builder.placeholder(was);
  }
  if (condition.empty()) {
    throw DatasetError("Nenhum campo chave definido para atualizar a tabela " + table + ".");
  }

  // The count of rows changed tells a row no longer found by its fetched key (0) from a key
  // matching several rows (more than 1).
  int changed = connection.execute(
      "update " + table + " set " + assignments + " where " + condition, builder.params());
  if (changed == 0) {
    throw DatasetError("Registro n\xE3o encontrado ou alterado por outro usu\xE1rio.");
  }
  if (changed > 1) {
    throw DatasetError("A chave de atualiza\xE7\xE3o encontrou mais de um registro na tabela " +
                       table + ".");
  }
}

}  // namespace

db::ResultSet DatasetProvider::fetchAll() {
  if (query_ == nullptr) throw DatasetError("O provider " + name_ + " n\xE3o tem consulta.");
  // A query the caller already had open is left open.
  const bool openedHere = !query_->active();
  query_->open();
  db::ResultSet rows = query_->result();
  // Taken from the text just run, so a later SQL change takes effect only at the next fetch.
  fetchedTable_ = TableNameFromSQL(query_->SQLText());
  if (openedHere) query_->close();
  return rows;
}

void DatasetProvider::applyUpdates(const std::vector<DatasetField>& fields,
                                   const std::vector<DatasetChange>& changes) {
  // Returns before the connection and table checks, so applying nothing never fails.
  if (changes.empty()) return;
  db::Connection* connection = query_ == nullptr ? nullptr : query_->SQLConnection();
  if (connection == nullptr) throw DatasetError(kMissingConnectionMessage);
  const std::string& table = fetchedTable_;
  if (table.empty()) {
    throw DatasetError("N\xE3o foi poss\xEDvel identificar a tabela a atualizar.");
  }

  // Any exception leaves the loop with commit() unreached, so none of this call's statements are
  // committed by it.
  db::TransactionScope transaction(*connection);
  for (const auto& change : changes) {
    if (change.kind == DatasetChange::Kind::Insert) {
      applyInsert(*connection, table, fields, change);
    } else {
      applyModify(*connection, table, fields, change);
    }
  }
  transaction.commit();
}

// Tracks parenthesis depth; only a FROM at depth 0 arms tableNext, and the very next token must be
// the table. "select a from T where b in (select c from U)" gives T; the inner FROM is at depth 1.
std::string DatasetProvider::TableNameFromSQL(std::string_view sql) {
  int depth = 0;
  bool tableNext = false;
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (db::startsComment(sql, i)) {
      i = db::skipComment(sql, i);
    } else if (c == '"') {
      std::size_t end = db::skipQuoted(sql, i);
      // A quoted name is returned as the raw text that skipQuoted spans, not unquoted.
      if (tableNext) return std::string(sql.substr(i, end - i));
      i = end;
    } else if (isWordChar(c)) {
      std::size_t end = i;
      while (end < sql.size() && isWordChar(sql[end])) ++end;
      std::string_view word = sql.substr(i, end - i);
      if (tableNext) return std::string(word);
      // Any case of FROM counts; every other word disarms tableNext.
      tableNext = depth == 0 && text::EqualsIgnoringCase(word, "FROM");
      i = end;
    } else {
      // Literals are skipped whole so a FROM or parenthesis inside them is not counted.
      if (c == '\'') {
        i = db::skipQuoted(sql, i);
      } else {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        ++i;
      }
      // Punctuation or a literal right after FROM, as in "from (", means no table follows.
      tableNext = false;
    }
  }
  // Empty means no table; applyUpdates() then refuses to write.
  return {};
}

}  // namespace mts
