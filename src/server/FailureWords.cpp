/*
 * Turns a failure into the short text an operator sees. Database errors are classified by cause,
 * and a missing object is named within 80 characters. Any other database message loses its generic
 * lines, and non-database errors keep their own message.
 */
#include "server/FailureWords.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "dataaccess/firebird/DatabaseError.h"
#include "dataaccess/firebird/UnknownObject.h"

namespace mts {

namespace {

constexpr std::size_t kTerminalWidth = 80;

// An object the database lacks, named within the terminal's width: the
// table of a column is left out when both do not fit.
std::string MissingObjectWords(const db::UnknownObject& object) {
  const std::string before =
      std::string("Banco sem ") + db::UnknownObjectKindName(object.kind) + " ";
  const std::string after = ". Avise o suporte.";
  std::string name = object.name;
  // Room is what the fixed words leave of the 80 characters: a 40-character frame leaves 40 for
  // the name.
  const std::size_t room = kTerminalWidth - before.size() - after.size();
  // A name longer than room drops everything up to its first dot, so TABLE.COLUMN becomes COLUMN;
  // if it is still too long it is cut at room.
  if (name.size() > room && name.find('.') != std::string::npos) name.erase(0, name.find('.') + 1);
  if (name.size() > room) name.resize(room);
  return before + name + after;
}

// The database's message without what names no object: the generic first
// line, the SQL code and the position in the statement.
std::string Essentials(const std::string& message) {
  std::string kept;
  std::size_t begin = 0;
  // The <= lets a message that ends in a newline, or an empty message, yield a final empty
  // segment, which the empty check then skips.
  while (begin <= message.size()) {
    std::size_t end = message.find('\n', begin);
    if (end == std::string::npos) end = message.size();
    std::string line = message.substr(begin, end - begin);
    begin = end + 1;
    std::erase(line, '\r');
    // One leading dash is dropped before matching and is kept out of the result.
    const std::string_view bare = std::string_view(line).substr(line.rfind('-', 0) == 0 ? 1 : 0);
    if (bare.empty() || bare == "Dynamic SQL Error" || bare.rfind("SQL error code", 0) == 0 ||
        bare.rfind("At line ", 0) == 0 || bare.rfind("At block line", 0) == 0) {
      continue;
    }
    if (!kept.empty()) kept += ' ';
    kept.append(bare);
  }
  // When every line was generic, the whole message on one line is used instead.
  return kept.empty() ? FailureDetail(std::runtime_error(message)) : kept;
}

}  // namespace

std::string FailureWords(const std::exception& error) {
  const auto* database = dynamic_cast<const db::DatabaseError*>(&error);
  if (database == nullptr) return error.what();
  // Checked before the cause: a commit whose outcome is unknown must not read as a plain failure.
  if (database->outcomeUnknown()) {
    return "Sem resposta ao gravar: pode ter sido atualizada. Passe a ficha de novo.";
  }
  switch (database->cause()) {
    case db::DatabaseError::Cause::Conflict:
      return "Registro em uso por outro usu\xE1rio. Tente novamente.";
    case db::DatabaseError::Cause::ConnectionLost:
      return "Banco de dados fora de alcance. Tente novamente.";
    case db::DatabaseError::Cause::Cancelled:
      return "Banco de dados sem resposta. Tente novamente.";
    case db::DatabaseError::Cause::Other:
      break;
  }
  // Only the Other cause gets here; a missing object takes precedence over the stripped message.
  if (const auto missing = db::FindUnknownObject(error.what())) {
    return MissingObjectWords(*missing);
  }
  return "Erro no banco de dados: " + Essentials(error.what());
}

bool OutcomeUnknown(const std::exception& error) {
  const auto* database = dynamic_cast<const db::DatabaseError*>(&error);
  return database != nullptr && database->outcomeUnknown();
}

std::string FailureDetail(const std::exception& error) {
  std::string line;
  for (const char c : std::string(error.what())) {
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  return line;
}

}  // namespace mts
