/*
 * Checks the server's statements against the database by preparing each one without running it,
 * and turns each failure into either a missing object or some other failure. CheckSchema groups
 * the missing objects so that each one appears once, listing every statement that needs it. Lines
 * and Names then describe that result for the operator. Lines gives one sentence per problem with
 * a remedy, and Names gives bare names. Both list the missing objects first and the other failures
 * after them.
 */
#include "production/SchemaCheck.h"

#include <algorithm>

#include "dataaccess/firebird/DatabaseError.h"

namespace mts {

namespace {

// Removes carriage returns and turns newlines into spaces, so "a\r\nb" becomes "a b". Each failure
// then fits on one log or status line.
std::string OneLine(const std::string& message) {
  std::string line;
  for (const char c : message) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

// Matches the lock table itself and any qualified member name that starts with the table name and
// a dot. That way a missing column of the lock table gets the same remedy as the table.
bool IsLockTable(const db::UnknownObject& object) {
  return object.name == "BLOQUEIO_CHAVE" || object.name.rfind("BLOQUEIO_CHAVE.", 0) == 0;
}

}  // namespace

// The lock table has its own remedy because the server can create it. Every other object points to
// an upgrade of the ERP database.
std::string SchemaRemedy(const db::UnknownObject& object) {
  if (IsLockTable(object)) {
    return "aplique db/upgrade-card-locks.sql ao banco ou deixe o servidor cri\xE1-la "
           "(CRIAR-TABELA-BLOQUEIO=S)";
  }
  return "atualize o banco de dados do ERP para a vers\xE3o que o servidor espera";
}

std::vector<std::string> SchemaCheckResult::Lines() const {
  std::vector<std::string> lines;
  for (const Missing& each : missing) {
    // The count picks the singular or plural wording. One statement gives the first form, and two
    // or more give the second.
    lines.push_back("O banco n\xE3o tem a " +
                    std::string(db::UnknownObjectKindName(each.object.kind)) + " " +
                    each.object.name + " (" + std::to_string(each.statements.size()) +
                    (each.statements.size() == 1 ? " instru\xE7\xE3o precisa dela"
                                                 : " instru\xE7\xF5"
                                                   "es precisam dela") +
                    "): " + SchemaRemedy(each.object) + ".");
  }
  for (const Failed& each : failed) {
    lines.push_back("A instru\xE7\xE3o " + each.statement + " n\xE3o prepara: " + each.message);
  }
  return lines;
}

std::vector<std::string> SchemaCheckResult::Names() const {
  std::vector<std::string> names;
  for (const Missing& each : missing) names.push_back(each.object.name);
  for (const Failed& each : failed) names.push_back(each.statement);
  return names;
}

// A result is returned only when every statement was prepared or classified. Any other exception
// leaves the loop and drops the partial result.
SchemaCheckResult CheckSchema(db::Connection& connection,
                              const std::vector<NamedStatement>& statements) {
  SchemaCheckResult result;
  for (const NamedStatement& statement : statements) {
    try {
      connection.prepare(statement.sql);
    } catch (const db::DatabaseError& error) {
      // A lost connection or a cancel says nothing about the schema, so it goes to the caller
      // instead of being recorded as a failed statement.
      if (error.connectionLost() || error.cancelled()) throw;
      const std::optional<db::UnknownObject> unknown =
          db::FindUnknownObject(error.what(), statement.sql);
      // The message named no object the check can identify, so the statement is kept as a plain
      // failure with the database's own text.
      if (!unknown) {
        result.failed.push_back({statement.name, OneLine(error.what())});
        continue;
      }
      // This searches by both kind and name. If two statements lack the same table, the result
      // holds one Missing whose statements list both names, in the order they were prepared.
      auto known = std::find_if(
          result.missing.begin(), result.missing.end(), [&](const SchemaCheckResult::Missing& m) {
            return m.object.kind == unknown->kind && m.object.name == unknown->name;
          });
      if (known == result.missing.end()) {
        result.missing.push_back({*unknown, {}});
        known = std::prev(result.missing.end());
      }
      known->statements.push_back(statement.name);
    }
  }
  return result;
}

}  // namespace mts
