/*
 * Looks up an employee's name by code with one parameterized statement; DefinirConexao must attach
 * a connection before NomeFuncionario runs, and Statements lists the same text under its name.
 */
#include "production/validation/EmployeeNames.h"

namespace mts {

namespace {

std::string sqlNomeFuncionarioText() {
  return sqlLines({"select F.NOME_FU", "from FUNCIONARIO F", "where F.CODIGO_FU = :CODIGO"});
}

}  // namespace

EmployeeNames::EmployeeNames() : sqlNomeFuncionario(sqlNomeFuncionarioText()) {}

void EmployeeNames::DefinirConexao(db::Connection& connection) {
  sqlNomeFuncionario.setConnection(&connection);
}

std::string EmployeeNames::NomeFuncionario(const std::string& codigo) {
  sqlNomeFuncionario.openWith({{"CODIGO", codigo}});
  // An unknown code yields an empty name, not an error, and the query is closed after every
  // lookup.
  std::string nome =
      sqlNomeFuncionario.isEmpty() ? std::string() : sqlNomeFuncionario.row().text("NOME_FU");
  sqlNomeFuncionario.close();
  return nome;
}

std::vector<NamedStatement> EmployeeNames::Statements() {
  return {{"EmployeeNames.sqlNomeFuncionario", sqlNomeFuncionarioText()}};
}

}  // namespace mts
