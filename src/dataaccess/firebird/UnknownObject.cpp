/*
 * Finds, in a database error message, the object it reports as unknown. FindUnknownObject reads
 * the message line by line: a generator is named within one line, and any other object on the line
 * after its marker. A column name is then qualified with its table, found by the regex helpers in
 * the statement's text.
 */
#include "dataaccess/firebird/UnknownObject.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <vector>

namespace mts::db {

namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// The message's lines without the "-" that continues each.
std::vector<std::string> Lines(std::string_view message) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : message) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  // Kept even when empty, so a message ending in a newline ends in an empty line, which is never
  // taken as a name.
  lines.push_back(line);
  for (std::string& each : lines) {
    if (!each.empty() && each.front() == '-') each.erase(0, 1);
  }
  return lines;
}

// The tables a statement reads or writes, by name, and the table an alias
// stands for.
std::string TableOfAlias(const std::string& sql, const std::string& alias) {
  const std::regex aliased("(?:FROM|JOIN)\\s+([A-Z0-9_$]+)\\s+(?:AS\\s+)?" + alias + "\\b");
  std::smatch found;
  if (std::regex_search(sql, found, aliased)) return found[1];
  return {};
}

std::string OnlyTable(const std::string& sql) {
  static const std::regex named("(?:FROM|JOIN|UPDATE|INTO)\\s+([A-Z0-9_$]+)");
  std::set<std::string> tables;
  for (auto it = std::sregex_iterator(sql.begin(), sql.end(), named); it != std::sregex_iterator();
       ++it) {
    tables.insert((*it)[1]);
  }
  // Not counted as a table, so a statement that also reads RDB$DATABASE can still have one table;
  // the set already merges repeats of one name.
  tables.erase("RDB$DATABASE");
  return tables.size() == 1 ? *tables.begin() : std::string();
}

// Example: "P.QTD" with "select ... from PEDIDO p" matches FROM PEDIDO P and gives "PEDIDO.QTD";
// "QTD" with "update PEDIDO set QTD = 1" gives the same; with two tables it stays "QTD".
std::string ColumnWithTable(const std::string& column, std::string_view sqlText) {
  if (sqlText.empty()) return column;
  const std::string sql = Upper(sqlText);
  const std::size_t dot = column.find('.');
  if (dot != std::string::npos) {
    const std::string table = TableOfAlias(sql, column.substr(0, dot));
    return table.empty() ? column : table + column.substr(dot);
  }
  const std::string table = OnlyTable(sql);
  return table.empty() ? column : table + "." + column;
}

}  // namespace

std::optional<UnknownObject> FindUnknownObject(std::string_view message, std::string_view sql) {
  const std::vector<std::string> lines = Lines(message);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Upper(lines[i]);
    static const std::regex generator("GENERATOR ([A-Z0-9_$]+) IS NOT DEFINED");
    std::smatch found;
    if (std::regex_search(line, found, generator)) {
      return UnknownObject{UnknownObject::Kind::Generator, found[1]};
    }
    // Every other marker needs the name on the next line, and an empty or absent one skips the
    // marker. The name keeps its case, while the marker is compared upper-cased.
    if (i + 1 >= lines.size() || lines[i + 1].empty()) continue;
    const std::string& name = lines[i + 1];
    if (line == "TABLE UNKNOWN") return UnknownObject{UnknownObject::Kind::Table, name};
    if (line == "PROCEDURE UNKNOWN") return UnknownObject{UnknownObject::Kind::Procedure, name};
    if (line == "COLUMN UNKNOWN") {
      return UnknownObject{UnknownObject::Kind::Column, ColumnWithTable(name, sql)};
    }
  }
  return std::nullopt;
}

const char* UnknownObjectKindName(UnknownObject::Kind kind) {
  switch (kind) {
    case UnknownObject::Kind::Table:
      return "tabela";
    case UnknownObject::Kind::Column:
      return "coluna";
    case UnknownObject::Kind::Procedure:
      return "procedimento";
    case UnknownObject::Kind::Generator:
      return "gerador";
  }
  // Reached only for a value outside the four enumerators.
  return "objeto";
}

}  // namespace mts::db
