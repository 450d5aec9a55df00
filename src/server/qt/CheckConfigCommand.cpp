/*
 * Reads the settings file and builds all output in one string: each problem converted from
 * Windows-1252 to UTF-8, the database hint, then a count line. The string is written once and
 * flushed. The exit status then comes from the problems.
 */
#include "server/qt/CheckConfigCommand.h"

#include <sysexits.h>

#include <string>

#include "routines/Windows1252Unicode.h"
#include "server/ServerConfig.h"

namespace mts {

const char* const kCheckDatabaseHint =
    "(mtserver --check-database checks that the database has what the server needs)\n";

int CheckConfigCommand(const std::filesystem::path& iniFile, std::FILE* output) {
  const ServerConfigReading reading = ReadServerConfigFile(iniFile);
  std::string text;
  for (const ConfigProblem& problem : reading.problems) {
    text += text::Utf8FromWindows1252(DescribeConfigProblem(iniFile, problem)) + "\n";
  }
  // The settings alone say nothing of the database they name.
  text += kCheckDatabaseHint;
  const std::size_t count = reading.problems.size();
  if (count == 0) {
    text += iniFile.string() + ": no problems\n";
  } else {
    text += iniFile.string() + ": " + std::to_string(count) +
            (count == 1 ? " problem" : " problems") + "\n";
  }
  std::fputs(text.c_str(), output);
  std::fflush(output);
  // Errors outrank the count: one error plus warnings gives EX_CONFIG, and warnings alone give 1.
  if (HasConfigError(reading.problems)) return EX_CONFIG;
  return count == 0 ? 0 : 1;
}

}  // namespace mts
