/*
 * Builds the database connection settings from the server configuration, with the password derived
 * from the configured key and a fixed dialect and character set.
 */
#include "server/DatabaseSettings.h"

namespace mts {

db::ConnectionSettings DatabaseConnectionSettings(const ServerConfig& config) {
  db::ConnectionSettings connection;
  connection.database = config.database;
  connection.user = config.user;
  connection.password = PasswordForKey(config.key);
  connection.dialect = 3;
  connection.charset = "WIN1252";
  connection.lockTimeoutSeconds = config.lockTimeoutSeconds;
  return connection;
}

}  // namespace mts
