/*
 * Exposes the server's production SQL statements to the schema tests and finds them by name. The
 * list is built on the first call and kept in a function-local static. PrintTo lets GoogleTest
 * print a statement as its name.
 */
#include "FactoryStatements.h"

#include <stdexcept>
#include <string>

#include "production/ProductionStatements.h"

namespace mts::schematest {

const std::vector<NamedStatement>& factoryStatements() {
  static const std::vector<NamedStatement> all = ProductionStatements();
  return all;
}

// A linear search that returns the first statement with that name; an unknown name throws
// out_of_range.
const NamedStatement& factoryStatement(std::string_view name) {
  for (const NamedStatement& statement : factoryStatements()) {
    if (statement.name == name) return statement;
  }
  throw std::out_of_range("no statement named " + std::string(name));
}

}  // namespace mts::schematest

namespace mts {

// Declared in namespace mts so argument-dependent lookup finds it for NamedStatement values.
void PrintTo(const NamedStatement& statement, std::ostream* out) {
  *out << statement.name;
}

}  // namespace mts
