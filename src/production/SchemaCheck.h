#pragma once

#include <string>
#include <vector>

#include "dataaccess/datasets/NamedStatement.h"
#include "dataaccess/firebird/Connection.h"
#include "dataaccess/firebird/UnknownObject.h"

namespace mts {

// What the database lacks of what the server's statements need.
struct SchemaCheckResult {
  struct Missing {
    db::UnknownObject object;
    std::vector<std::string> statements;  // the names of those that need it
  };
  struct Failed {
    std::string statement;
    std::string message;  // the database's, on one line
  };
  std::vector<Missing> missing;  // each object once, in the order first met
  std::vector<Failed> failed;    // statements that failed to prepare for another reason

  bool ready() const { return missing.empty() && failed.empty(); }
  // One line for each problem, in plain words with what to do (Windows-1252):
  // "O banco não tem a tabela X: ...".
  std::vector<std::string> Lines() const;
  // Only the objects' names ("BLOQUEIO_CHAVE", "PRODUTO.GRADE_PR"), for the
  // status page and the metric.
  std::vector<std::string> Names() const;
};

// Prepares every statement (none is run) and names each table, column,
// procedure or generator the database lacks. Throws db::DatabaseError when
// the database is out of reach (a lost connection, a cancel).
SchemaCheckResult CheckSchema(db::Connection& connection,
                              const std::vector<NamedStatement>& statements);

// What the operator is told to do about the object.
std::string SchemaRemedy(const db::UnknownObject& object);

}  // namespace mts
