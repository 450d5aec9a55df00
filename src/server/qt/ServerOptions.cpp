/*
 * Turns mtserver's command-line arguments into a ServerOptions, fills in the settings-file and
 * log-folder paths from the executable's path when they are not given, and supplies the usage text
 * and the check for a display. ParseServerOptions walks the arguments once: it compares the flag
 * options exactly and hands the two path options to TakeValue, which may also use up the argument
 * after them. Any argument that matches nothing throws std::invalid_argument, so the caller must
 * catch it before acting on any option. Defaults are applied only after the whole list is read, so
 * an explicit path wins wherever it appears.
 */
#include "server/qt/ServerOptions.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace mts {
namespace {

// Matches "--name VALUE" and "--name=VALUE"; advances past what it used.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& index, std::string_view name,
               std::string& value) {
  const std::string& argument = arguments[index];
  // The spaced form takes the next argument as the value. The index moves onto it, so the caller's
  // loop increment then steps past it. "--ini" as the last argument throws.
  if (argument == name) {
    if (index + 1 >= arguments.size()) {
      throw std::invalid_argument("option " + std::string(name) + " needs a value");
    }
    value = arguments[++index];
    return true;
  }
  // The joined form needs '=' right after the name, so "--init=x" does not match "--ini". "--ini="
  // matches with an empty value, which the caller rejects.
  if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
      argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A variable set to the empty string counts as unset, the same as an absent one.
bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::filesystem::path DefaultIniFile(const std::filesystem::path& executable) {
  std::filesystem::path ini = executable;
  return ini.replace_extension(".ini");
}

std::filesystem::path DefaultLogFolder(const std::filesystem::path& executable) {
  // For a bare name such as "mtserver" the parent path is empty, so the result is the relative
  // path "log", taken from the working directory.
  return executable.parent_path() / "log";
}

ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& executable) {
  ServerOptions options;
  // Options may repeat. A later --ini or --log-dir overwrites an earlier one, and a repeated flag
  // only sets its field again.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string value;
    // Flags are compared whole, so "--headless=1" falls through to the unknown-argument error.
    if (arguments[i] == "--headless") {
      options.headless = true;
    } else if (arguments[i] == "--help" || arguments[i] == "-h") {
      options.help = true;
    } else if (arguments[i] == "--check-config") {
      options.checkConfig = true;
    } else if (arguments[i] == "--check-database") {
      options.checkDatabase = true;
    } else if (arguments[i] == "--version") {
      options.version = true;
    } else if (TakeValue(arguments, i, "--ini", value)) {
      // This rejects "--ini=" here, so an empty path can only mean "not given" when the defaults
      // are applied below.
      if (value.empty()) throw std::invalid_argument("option --ini needs a file");
      options.iniFile = value;
    } else if (TakeValue(arguments, i, "--log-dir", value)) {
      if (value.empty()) throw std::invalid_argument("option --log-dir needs a folder");
      options.logFolder = value;
    } else {
      throw std::invalid_argument("unknown argument: " + arguments[i]);
    }
  }
  // The default fills a path only when no option set it, whether it came in the spaced or the
  // joined form.
  if (options.iniFile.empty()) options.iniFile = DefaultIniFile(executable);
  if (options.logFolder.empty()) options.logFolder = DefaultLogFolder(executable);
  return options;
}

std::string ServerUsage() {
  return "usage: mtserver [--headless] [--ini FILE] [--log-dir DIR]\n"
         "       mtserver --check-config [--ini FILE]\n"
         "       mtserver --check-database [--ini FILE]\n"
         "       mtserver --version\n"
         "  --headless     run without window: received data and status on standard\n"
         "                 output, errors on standard error (also the default when\n"
         "                 there is no display)\n"
         "  --ini FILE     settings file (default: the executable's path with .ini)\n"
         "  --log-dir DIR  folder of the daily log file (default: log beside the\n"
         "                 executable)\n"
         "  --version      print the version (the commit it was built from) and stop\n"
         "  --check-config names every problem of the settings file and exits: 0 when\n"
         "                 there is none, 1 for warnings only, 78 when a server without\n"
         "                 window would refuse to start\n"
         "  --check-database attaches to the settings' database, names every table,\n"
         "                 column, procedure or generator the server needs and it\n"
         "                 lacks, and exits: 0 when ready, 78 when something is\n"
         "                 missing, 69 when the database is out of reach\n"
         "SIGINT and SIGTERM stop the server as closing its window does; SIGHUP\n"
         "reopens the log file. Without a window, settings it cannot serve with (no\n"
         "settings file, no database, a terminal port it cannot use) end it with\n"
         "status 78.\n";
}

bool DisplayAvailable() {
  return EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY") ||
         EnvironmentSet("QT_QPA_PLATFORM");
}

}  // namespace mts
