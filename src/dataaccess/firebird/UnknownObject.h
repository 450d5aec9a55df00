#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mts::db {

// A database object a statement needs and the database does not have, as
// its error message names it.
struct UnknownObject {
  enum class Kind { Table, Column, Procedure, Generator };
  Kind kind;
  std::string name;  // a column as "TABLE.COLUMN" when the statement tells the table
};

// The object the database's message names as unknown (SQL code -204 or -206:
// "Table unknown", "Column unknown", "Procedure unknown"; or "generator X is
// not defined"); nothing for any other message. `sql`, when given, is the
// statement's text: a column's table alias is resolved through it, and an
// unqualified column of a statement with one table gets that table.
std::optional<UnknownObject> FindUnknownObject(std::string_view message, std::string_view sql = {});

// "tabela", "coluna", "procedimento", "gerador"
const char* UnknownObjectKindName(UnknownObject::Kind kind);

}  // namespace mts::db
