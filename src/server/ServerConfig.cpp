/*
 * Reads the server's INI settings into a ServerConfig and notes each bad value as a ConfigProblem.
 * Each note gives what was written, why it is wrong and what the server does instead.
 * ReadServerConfig reads every key through a ConfigReader, which supplies defaults and collects
 * the notes; at the end those notes are followed by the reader's unread parts.
 * ReadServerConfigFile wraps this for a file and gives a default config with a single error when
 * the file cannot be read. Small helpers take values from section lines, turn the key setting into
 * a password and format the start-up log line.
 */
#include "server/ServerConfig.h"

#include <arpa/inet.h>

#include "server/ConfigReader.h"

namespace mts {
namespace {

constexpr ConfigProblem::Severity kWarning = ConfigProblem::Severity::Warning;
constexpr ConfigProblem::Severity kError = ConfigProblem::Severity::Error;

// Port 0 is rejected here, so a caller that lets 0 mean off must test for 0 first, as
// ReadStatusListener does.
bool IsPort(int number) {
  return number >= 1 && number <= 65535;
}

bool IsIpAddress(const std::string& text) {
  // Sixteen bytes hold an IPv6 address, the larger of the two forms. inet_pton returns 1 only for
  // a complete numeric address, so a host name always fails.
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

ConfigProblem ValueProblem(ConfigProblem::Severity severity, std::string_view section,
                           std::string_view key, std::string value, std::string problem,
                           std::string used) {
  return {severity, std::string(section), std::string(key),   0,
          true,     std::move(value),     std::move(problem), std::move(used)};
}

// A text key whose value must be one of two; anything else means the first.
void CheckChoice(ConfigReader& reader, std::string_view key, const std::string& value,
                 std::string_view meant, std::string_view other, std::string_view meaning) {
  // Letter case counts, so "vt-100" draws a note. The value itself is not changed here; only the
  // note states which choice applies.
  if (value == meant || value == other) return;
  reader.note(ValueProblem(
      kWarning, "SERVER-CONFIG", key, value,
      "neither " + std::string(meant) + " nor " + std::string(other) + " (letter case counts)",
      std::string(meant) + " is used (" + std::string(meaning) + ")"));
}

void ReadTerminalPort(ConfigReader& reader, ServerConfig& config) {
  // The text is read before the presence test. A missing key leaves config.port at its
  // ServerConfig default and draws no note.
  const std::string written = reader.text("SERVER-CONFIG", "PORTA-IP", "1001");
  if (!reader.has("SERVER-CONFIG", "PORTA-IP")) return;
  const auto number = parseIniInteger(written);
  if (number && IsPort(*number)) {
    config.port = *number;
    return;
  }
  // A number out of range is still stored, so 70000 becomes the port and the note says nothing
  // listens. A non-number leaves the default, which the note gives as 1001.
  if (number) config.port = *number;
  reader.note(ValueProblem(
      kError, "SERVER-CONFIG", "PORTA-IP", written,
      number ? "not a port (1 to 65535)" : "not a whole number",
      number ? "nothing listens for terminals (without a window the server does not start)"
             : "1001 is used (without a window the server does not start)"));
}

void ReadStatusListener(ConfigReader& reader, ServerConfig& config) {
  // 0 means off. Any other value outside 1 to 65535 is noted but kept in statusPort.
  config.statusPort = reader.integer("SERVER-CONFIG", "PORTA-STATUS", 0, "the status page is off");
  if (config.statusPort != 0 && !IsPort(config.statusPort)) {
    reader.note(ValueProblem(kWarning, "SERVER-CONFIG", "PORTA-STATUS",
                             std::to_string(config.statusPort), "not a port (1 to 65535)",
                             "the status page does not open"));
  }
  config.statusAddress = reader.text("SERVER-CONFIG", "ENDERECO-STATUS", "127.0.0.1");
  // The address is checked even when the status page is off. In that case the note's consequence
  // is empty, because nothing depends on the address.
  if (!IsIpAddress(config.statusAddress)) {
    reader.note(ValueProblem(kWarning, "SERVER-CONFIG", "ENDERECO-STATUS", config.statusAddress,
                             "not an IP address (a name is not looked up)",
                             config.statusEnabled() ? "the status page does not open" : ""));
  }
}

}  // namespace

ServerConfig ReadServerConfig(const IniFile& ini, std::vector<ConfigProblem>* problems) {
  ConfigReader reader(ini);
  ServerConfig config;
  config.protocolTerminal = reader.text("SERVER-CONFIG", "PROTOCOLO-TERMINAL", "VT-100");
  CheckChoice(reader, "PROTOCOLO-TERMINAL", config.protocolTerminal, "VT-100", "STX-ETX",
              "the terminals are spoken to in VT-100");
  config.keyboardType = reader.text("SERVER-CONFIG", "TIPO-TECLADO", "16");
  CheckChoice(reader, "TIPO-TECLADO", config.keyboardType, "16", "44",
              "texts are cut at 20 characters");
  ReadTerminalPort(reader, config);
  ReadStatusListener(reader, config);
  config.maxTerminals = reader.integer("SERVER-CONFIG", "MAXIMO-TERMINAIS", kDefaultMaxTerminals);
  // Zero or a negative count falls back to kDefaultMaxTerminals. No upper bound is checked.
  if (config.maxTerminals <= 0) {
    reader.note(ValueProblem(kWarning, "SERVER-CONFIG", "MAXIMO-TERMINAIS",
                             std::to_string(config.maxTerminals), "0 or less",
                             std::to_string(kDefaultMaxTerminals) + " is used"));
    config.maxTerminals = kDefaultMaxTerminals;
  }

  // Each line's value is what follows its first '='. The note's key is the part before '=', or the
  // whole line when there is none.
  for (const std::string& line : reader.sectionValues("IP_TERMINAL_LED")) {
    config.ledTerminals.push_back(ValueOfLine(line));
    if (!IsIpAddress(config.ledTerminals.back())) {
      reader.note(ValueProblem(kWarning, "IP_TERMINAL_LED", line.substr(0, line.find('=')),
                               config.ledTerminals.back(), "not an IP address",
                               "no terminal matches it"));
    }
  }
  // Unlike the LED list, the note here uses the address as its key and the whole line as its
  // value.
  for (const std::string& line : reader.sectionValues(kNamedTerminalsSection)) {
    config.namedTerminals.push_back(ParseNamedTerminal(line));
    if (!IsIpAddress(config.namedTerminals.back().address)) {
      reader.note(ValueProblem(kWarning, kNamedTerminalsSection,
                               config.namedTerminals.back().address, line, "not an IP address",
                               "no terminal matches it"));
    }
  }
  // LED times and repeat counts are taken as read, with no range check.
  config.greenLedTime = reader.integer("CONFIG_LED", "TEMPO_LED_VERDE", 300);
  config.redLedTime = reader.integer("CONFIG_LED", "TEMPO_LED_VERMELHO", 300);
  config.greenLedRepeats = reader.integer("CONFIG_LED", "QTDE_REPETICAO_LED_VERDE", 1);
  config.redLedRepeats = reader.integer("CONFIG_LED", "QTDE_REPETICAO_LED_VERMELHO", 2);

  // ERRO is the default when BDADOS is missing. databaseConfigured decides whether the value names
  // a database. The note tells a present but rejected value ("means none") apart from a missing
  // key.
  config.database = reader.text("BDADOS-CONFIG", "BDADOS", "ERRO");
  if (!config.databaseConfigured()) {
    reader.note({kError, "BDADOS-CONFIG", "BDADOS", 0, reader.has("BDADOS-CONFIG", "BDADOS"),
                 config.database, reader.has("BDADOS-CONFIG", "BDADOS") ? "means none" : "missing",
                 "no database is configured: nothing listens for terminals (without a window "
                 "the server does not start)"});
  }
  config.key = reader.text("BDADOS-CONFIG", "CHAVE", "2");
  config.user = reader.text("BDADOS-CONFIG", "USUARIO", "SYSDBA");
  // Only an empty USUARIO needs replacing, because a missing key already reads as SYSDBA.
  if (config.user.empty()) {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "USUARIO", "", "empty", "SYSDBA is used"));
    config.user = "SYSDBA";
  }
  config.firebirdVersion = reader.text("BDADOS-CONFIG", "VersaoFirebird", "2.5");
  config.lockTimeoutSeconds =
      reader.integer("BDADOS-CONFIG", "TEMPO-ESPERA-BLOQUEIO", kDefaultLockTimeoutSeconds);
  config.databaseWorkers =
      reader.integer("BDADOS-CONFIG", "CONEXOES-BANCO", kDefaultDatabaseWorkers);
  // A worker count outside 1 to kMaxDatabaseWorkers is reset to the default.
  if (config.databaseWorkers < 1 || config.databaseWorkers > kMaxDatabaseWorkers) {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "CONEXOES-BANCO",
                             std::to_string(config.databaseWorkers),
                             "not between 1 and " + std::to_string(kMaxDatabaseWorkers),
                             std::to_string(kDefaultDatabaseWorkers) + " is used"));
    config.databaseWorkers = kDefaultDatabaseWorkers;
  }
  config.operationDeadlineSeconds =
      reader.integer("BDADOS-CONFIG", "PRAZO-OPERACAO", kDefaultOperationDeadlineSeconds);
  // A deadline under one second falls back to the default.
  if (config.operationDeadlineSeconds < 1) {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "PRAZO-OPERACAO",
                             std::to_string(config.operationDeadlineSeconds), "less than 1",
                             std::to_string(kDefaultOperationDeadlineSeconds) + " is used"));
    config.operationDeadlineSeconds = kDefaultOperationDeadlineSeconds;
  }
  const std::string createLockTable = reader.text("BDADOS-CONFIG", "CRIAR-TABELA-BLOQUEIO", "S");
  if (createLockTable != "S" && createLockTable != "N") {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "CRIAR-TABELA-BLOQUEIO", createLockTable,
                             "neither S nor N", "S is used"));
  }
  // Any value other than N turns table creation on, so an invalid value acts as S, as its note
  // says.
  config.createLockTable = createLockTable != "N";
  config.lockKeyDays = reader.integer("BDADOS-CONFIG", "DIAS-BLOQUEIO", kDefaultLockKeyDays);
  if (config.lockKeyDays < 1) {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "DIAS-BLOQUEIO",
                             std::to_string(config.lockKeyDays), "less than 1",
                             std::to_string(kDefaultLockKeyDays) + " is used"));
    config.lockKeyDays = kDefaultLockKeyDays;
  }
  // This runs after the deadline is final, and the lock timeout is never range-checked. With a
  // lock timeout of 15 and a deadline of 15, a card waiting on a locked row is cancelled before
  // its wait ends. Both values are kept; the result is only a warning.
  if (config.lockTimeoutSeconds >= config.operationDeadlineSeconds) {
    reader.note(ValueProblem(kWarning, "BDADOS-CONFIG", "PRAZO-OPERACAO",
                             std::to_string(config.operationDeadlineSeconds),
                             "not longer than TEMPO-ESPERA-BLOQUEIO",
                             "a card waiting on a locked record is cancelled by the deadline "
                             "before its lock wait ends"));
  }

  // With a null pointer the notes are discarded. Otherwise the reader's notes come first, then its
  // unread parts.
  if (problems != nullptr) {
    *problems = reader.problems();
    const std::vector<ConfigProblem> unread = reader.unreadParts();
    problems->insert(problems->end(), unread.begin(), unread.end());
  }
  return config;
}

ServerConfigReading ReadServerConfigFile(const std::filesystem::path& file) {
  ServerConfigReading reading;
  IniFile ini;
  std::string failure;
  // An unreadable file yields a default ServerConfig and one error whose section and key are
  // empty.
  if (!IniFile::tryFromFile(file, ini, failure)) {
    reading.problems.push_back({kError, "", "", 0, false, "", "cannot be read: " + failure,
                                "every setting takes its default and no database is "
                                "configured (without a window the server does not start)"});
    return reading;
  }
  reading.config = ReadServerConfig(ini, &reading.problems);
  return reading;
}

std::string ValueOfLine(const std::string& line) {
  // Only the first '=' splits, so "a=b=c" gives "b=c". A line with no '=' is returned whole.
  std::size_t equals = line.find('=');
  return equals == std::string::npos ? line : line.substr(equals + 1);
}

// Keys 1 to 4 select fixed passwords; any other value is used as the password itself.
std::string PasswordForKey(const std::string& key) {
  if (key == "1") return "tallowfen";
  if (key == "2") return "pelrot41";
  if (key == "3") return "PelRot41";
  if (key == "4") return "peLroT41";
  return key;
}

std::string LoadParamLogLine(const ServerConfig& config) {
  // Logs the protocol and keyboard as protocolInUse and keyboardInUse report them, together with
  // the terminal port.
  return "LoadParam: (ProtocoloTerminal = " + config.protocolInUse() +
         "), (TipoTeclado = " + config.keyboardInUse() +
         "), (PortaIp = " + std::to_string(config.port) + ").";
}

}  // namespace mts
