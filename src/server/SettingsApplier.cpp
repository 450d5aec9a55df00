/*
 * Applies the settings file to the registry, the screen, the view and the workers' connection
 * settings, in an order that decides what takes effect when start-up stops. Problems are shown and
 * logged, and LED settings applied, before any check can throw; the protocol, keyboard, port,
 * status panels and connection settings are set only after the checks pass.
 */
#include "server/SettingsApplier.h"

#include <stdexcept>
#include <utility>

#include "server/ConfigProblem.h"
#include "server/DatabaseSettings.h"

namespace mts {

SettingsApplier::SettingsApplier(RegConnections& registry, TerminalScreen& screen, ServerView& view,
                                 LogWriter writeLog)
    : registry_(registry), screen_(screen), view_(view), writeLog_(std::move(writeLog)) {}

void SettingsApplier::Apply(const std::filesystem::path& iniFile) {
  const ServerConfigReading reading = ReadServerConfigFile(iniFile);
  // config_ is replaced before any check, so config() shows the file just read even when Apply
  // throws below.
  config_ = reading.config;
  for (const ConfigProblem& problem : reading.problems) {
    const std::string line = DescribeConfigProblem(iniFile, problem);
    view_.showNotice(line);
    writeLog_(line);
  }

  ApplyLedSettings();
  // A file that could not be read keeps the default "ERRO" and throws here.
  if (!config_.databaseConfigured()) {
    throw std::runtime_error("Banco de Dados n\xE3o Configurado.");
  }
  if (refuseErrors_ && HasConfigError(reading.problems)) {
    throw std::runtime_error("mtserver does not start: " + iniFile.string() +
                             " has the errors above (mtserver --check-config lists them)");
  }

  TerminalSettings& settings = screen_.Settings();
  settings.ProtocolStxEtx = config_.protocolStxEtx();
  settings.WideKeyboard = config_.wideKeyboard();
  // Set only past both checks, which is why port() stays 0 after a failed Apply.
  port_ = config_.port;

  writeLog_(LoadParamLogLine(config_));
  view_.setStatusPanel(1, "Protocolo Terminal: " + config_.protocolInUse());
  view_.setStatusPanel(2, "Tipo Teclado: " + config_.keyboardInUse());
  view_.setStatusPanel(3, "Porta IP: " + std::to_string(port_));
  ApplyConnectionSettings();
  // Panel 0 is filled last, once the connection settings are derived from the same config_.
  view_.setStatusPanel(0, "BD: " + config_.database);
}

void SettingsApplier::ApplyLedSettings() {
  registry_.SetLedTerminals(config_.ledTerminals);
  TerminalSettings& settings = screen_.Settings();
  settings.GreenLedTime = config_.greenLedTime;
  settings.RedLedTime = config_.redLedTime;
  settings.GreenLedRepeats = config_.greenLedRepeats;
  settings.RedLedRepeats = config_.redLedRepeats;
}

void SettingsApplier::ApplyConnectionSettings() {
  connectionSettings_ = DatabaseConnectionSettings(config_);
}

}  // namespace mts
