/*
 * Reads the settings, attaches to the configured database and checks its schema against the
 * statements the server prepares. The report and exit status are built up in a string and written
 * once at the end. The status is one of three outcomes: missing configuration, missing objects, or
 * an unreachable database.
 */
#include "server/qt/CheckDatabaseCommand.h"

#include <sysexits.h>

#include <algorithm>
#include <string>

#include "dataaccess/firebird/DatabaseError.h"
#include "production/ProductionStatements.h"
#include "production/SchemaCheck.h"
#include "routines/Windows1252Unicode.h"
#include "server/DatabaseSettings.h"
#include "server/ServerConfig.h"

namespace mts {

namespace {

// Only a table named BLOQUEIO_CHAVE matches; a column or procedure with that name does not.
bool IsLockTable(const SchemaCheckResult::Missing& missing) {
  return missing.object.kind == db::UnknownObject::Kind::Table &&
         missing.object.name == "BLOQUEIO_CHAVE";
}

}  // namespace

int CheckDatabaseCommand(const std::filesystem::path& iniFile, std::FILE* output) {
  const ServerConfigReading reading = ReadServerConfigFile(iniFile);
  const ServerConfig& config = reading.config;
  std::string text;
  int status = 0;
  // Without a database no connection is attempted, and the status is EX_CONFIG.
  if (!config.databaseConfigured()) {
    text = iniFile.string() + ": no database is configured (BDADOS in BDADOS-CONFIG)\n";
    status = EX_CONFIG;
  } else {
    try {
      db::Connection connection(DatabaseConnectionSettings(config));
      connection.open();
      SchemaCheckResult result = CheckSchema(connection, ProductionStatements());
      // The server's own table is made by the server itself when allowed: only
      // the statements on it fail for now, and nothing is to be done.
      if (config.createLockTable) {
        const auto lockTable =
            std::find_if(result.missing.begin(), result.missing.end(), IsLockTable);
        if (lockTable != result.missing.end()) {
          text +=
              "BLOQUEIO_CHAVE: missing; the server creates it when it attaches "
              "(CRIAR-TABELA-BLOQUEIO=S)\n";
          // Only the first match is erased. Once erased it no longer counts toward problems, so a
          // database lacking just that table reports ready.
          result.missing.erase(lockTable);
        }
      }
      for (const std::string& line : result.Lines()) {
        text += text::Utf8FromWindows1252(line) + "\n";
      }
      // Failed statements count with missing objects. For example, 2 missing plus 1 failed gives
      // "3 missing objects" and EX_CONFIG.
      const std::size_t problems = result.missing.size() + result.failed.size();
      text += config.database + ": " +
              (problems == 0 ? std::string("ready")
                             : std::to_string(problems) + " missing " +
                                   (problems == 1 ? "object" : "objects")) +
              "\n";
      status = problems == 0 ? 0 : EX_CONFIG;
    } catch (const db::DatabaseError& error) {
      text += config.database + ": out of reach: " + text::Utf8FromWindows1252(error.what()) + "\n";
      status = EX_UNAVAILABLE;
    }
  }
  std::fputs(text.c_str(), output);
  std::fflush(output);
  return status;
}

}  // namespace mts
