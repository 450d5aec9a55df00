/*
 * Checks the server's console surface and command-line tools by writing into temporary files and
 * reading them back with Contents. ConsoleView sends status lines to one stream and errors to
 * another, re-encoded as UTF-8, and adds a priority prefix when a stream is the journal;
 * StreamIsJournal decides that from a device:inode string. The check-config and check-database
 * commands are judged by their exit status and summary line, ParseServerOptions by its defaults
 * and the command lines it refuses. RunGuarded is shown passing escaping exceptions to a sink and
 * letting none escape itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "TempFolder.h"
#include "dataaccess/firebird/Connection.h"
#include "server/qt/CheckConfigCommand.h"
#include "server/qt/CheckDatabaseCommand.h"
#include "server/qt/ConsoleView.h"
#include "server/qt/HandlerGuard.h"
#include "server/qt/JournalStream.h"
#include "server/qt/ServerOptions.h"
#include "support/TestDatabase.h"

namespace mts {
namespace {

// Rewinds first because the writer left the position at the end; c is an int so that EOF stays
// distinct from a 0xFF byte.
std::string Contents(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// The input is single-byte text: \xE3 comes out as the two bytes \xC3\xA3 and \x80 as three bytes,
// so the view re-encodes instead of passing the bytes through.
TEST(ConsoleView, LinesGoOutAsUtf8ErrorsToTheirOwnStream) {
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  ASSERT_TRUE(output && errors);
  {
    // The view lives only in this block, so it is gone before the streams are read back.
    ConsoleView view(output, errors);
    view.addReceived("Erro Conex\xE3o: \x80 5");
    // Terminal list entries gain the "Terminais Conectados: " label, while status panel text (next
    // line) goes out bare.
    view.addTerminalListEntry("0 - 127.0.0.1");
    view.setStatusPanel(3, "Porta IP: 1001");
    view.showError("Banco de Dados n\xE3o Configurado.");
  }
  EXPECT_EQ(Contents(output),
            "Erro Conex\xC3\xA3o: \xE2\x82\xAC 5\n"
            "Terminais Conectados: 0 - 127.0.0.1\n"
            "Porta IP: 1001\n");
  EXPECT_EQ(Contents(errors), "Banco de Dados n\xC3\xA3o Configurado.\n");
  std::fclose(output);
  std::fclose(errors);
}

// Each kind of line with the priority the journal files it under; the same
// lines elsewhere go out unchanged.
TEST(ConsoleView, TheJournalGetsEachLinesPriorityInFront) {
  // The same calls run once with both streams marked as journal and once without, and the expected
  // text differs only by the prefixes.
  for (const bool journal : {true, false}) {
    SCOPED_TRACE(journal ? "journal" : "terminal");
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    ASSERT_TRUE(output && errors);
    {
      ConsoleView view(output, errors, {journal, journal});
      view.setStatusPanel(3, "Porta IP: 1001");
      view.addTerminalListEntry("0 - 127.0.0.1");
      // Trace maps to <7>, plain received lines to <6>, Warning to <4> and Error to <3>;
      // showNotice is <4> and showError is <3>, on the errors stream.
      view.addReceivedAt(LinePriority::Trace, "Terminal 0 - 49");
      view.addReceived("Terminal 0 - Ficha 1 atualizada.");
      view.addReceivedAt(LinePriority::Warning, "Conex\xE3o recusada");
      view.addReceivedAt(LinePriority::Error, "Erro Conex\xE3o: falhou");
      view.showNotice("warning: mtserver.ini [SERVER-CONFIG] COR: unknown key; ignored");
      // The embedded newline splits this error into two lines, and each line gets its own <3> in
      // journal mode.
      view.showError("I/O error for file \"/x.fdb\"\n-No such file or directory");
    }
    // Empty prefixes in the terminal pass let one expected string serve both passes.
    const std::string p3 = journal ? "<3>" : "", p4 = journal ? "<4>" : "",
                      p6 = journal ? "<6>" : "", p7 = journal ? "<7>" : "";
    EXPECT_EQ(Contents(output),
              p6 + "Porta IP: 1001\n" + p6 + "Terminais Conectados: 0 - 127.0.0.1\n" + p7 +
                  "Terminal 0 - 49\n" + p6 + "Terminal 0 - Ficha 1 atualizada.\n" + p4 +
                  "Conex\xC3\xA3o recusada\n" + p3 + "Erro Conex\xC3\xA3o: falhou\n");
    EXPECT_EQ(Contents(errors),
              p4 + "warning: mtserver.ini [SERVER-CONFIG] COR: unknown key; ignored\n" + p3 +
                  "I/O error for file \"/x.fdb\"\n" + p3 + "-No such file or directory\n");
    std::fclose(output);
    std::fclose(errors);
  }
}

// JOURNAL_STREAM names the journal's connection by device and inode: only the
// stream that is that very file counts.
TEST(JournalStream, OnlyTheStreamNamedByTheVariable) {
  std::FILE* stream = std::tmpfile();
  ASSERT_TRUE(stream);
  // The variable's format is device, colon, inode; the same device with the next inode must not
  // match, and an empty or null variable means no journal.
  struct stat status {};
  ASSERT_EQ(fstat(fileno(stream), &status), 0);
  const std::string own = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
  EXPECT_TRUE(StreamIsJournal(stream, own.c_str()));
  const std::string other = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino + 1);
  EXPECT_FALSE(StreamIsJournal(stream, other.c_str()));
  EXPECT_FALSE(StreamIsJournal(stream, ""));
  EXPECT_FALSE(StreamIsJournal(stream, nullptr));
  std::fclose(stream);
}

// The exit status says how bad it is; the output ends with a line summing up.
TEST(CheckConfigCommand, ExitStatusAndSummary) {
  struct Case {
    const char* ini;
    int status;
    const char* lastLine;
  };
  // A clean file gives 0; one unknown key gives 1 and "1 problem"; a port of zero, the unknown key
  // and no database section give 78 with three problems counted.
  const Case cases[] = {
      {"[SERVER-CONFIG]\nPORTA-IP=1001\n[BDADOS-CONFIG]\nBDADOS=x.fdb\n", 0, ": no problems"},
      {"[SERVER-CONFIG]\nPORTA-IP=1001\nX=1\n[BDADOS-CONFIG]\nBDADOS=x.fdb\n", 1, ": 1 problem"},
      {"[SERVER-CONFIG]\nPORTA-IP=0\nX=1\n", 78, ": 3 problems"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    testing_support::TempFolder folder;
    testing_support::WriteFile(folder / "mtserver.ini", c.ini);
    std::FILE* output = std::tmpfile();
    ASSERT_TRUE(output);
    EXPECT_EQ(CheckConfigCommand(folder / "mtserver.ini", output), c.status);
    const std::string text = Contents(output);
    // Searching back from size - 2 skips the final newline, so the substring is the last line with
    // its newline; with a single line rfind gives npos, npos + 1 wraps to 0, and the whole text is
    // taken.
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(last, (folder / "mtserver.ini").string() + c.lastLine + "\n");
    std::fclose(output);
  }
}

// --check-database on the factory schema, then on copies that lack the
// server's lock table and a column identification reads; and on a database
// that is not there.
TEST(CheckDatabaseCommand, NamesWhatIsMissingAndExitsWithItsWeight) {
  test::TestDatabase database(test::factorySchema());
  testing_support::TempFolder folder;
  // Rewrites the ini on each call with the test database's path and password plus any extra
  // settings, runs the command, and leaves its output in text.
  const auto check = [&](const std::string& extra, std::string& text) {
    testing_support::WriteFile(folder / "mtserver.ini",
                               "[BDADOS-CONFIG]\nBDADOS=" + database.path().string() +
                                   "\nCHAVE=" + database.settings().password + "\n" + extra);
    std::FILE* output = std::tmpfile();
    const int status = CheckDatabaseCommand(folder / "mtserver.ini", output);
    text = Contents(output);
    std::fclose(output);
    return status;
  };
  std::string text;
  // The intact factory schema exits 0 with one "path: ready" line.
  EXPECT_EQ(check("", text), 0) << text;
  EXPECT_EQ(text, database.path().string() + ": ready\n");

  {
    // The admin connection drops the lock table and a column, and its block closes it before the
    // next check.
    db::Connection admin(database.settings());
    admin.execute("drop table BLOQUEIO_CHAVE");
    admin.execute("alter table CODCXCOLET drop DATA_CANC_CX");
  }
  // The lock table counts as a note, because the server would create it, so only the column is a
  // missing object, yet the status is still 78.
  EXPECT_EQ(check("", text), 78) << text;
  EXPECT_NE(text.find("CODCXCOLET.DATA_CANC_CX"), std::string::npos) << text;
  EXPECT_NE(text.find("BLOQUEIO_CHAVE: missing; the server creates it"), std::string::npos);
  EXPECT_NE(text.find(": 1 missing object\n"), std::string::npos) << text;

  // With creation turned off the lock table counts too, giving two missing objects and the
  // Portuguese message in UTF-8.
  EXPECT_EQ(check("CRIAR-TABELA-BLOQUEIO=N\n", text), 78) << text;
  EXPECT_NE(text.find("O banco n\xC3\xA3o tem a tabela BLOQUEIO_CHAVE"), std::string::npos) << text;
  EXPECT_NE(text.find(": 2 missing objects\n"), std::string::npos) << text;

  // A database file that does not exist exits 69 with "out of reach".
  testing_support::WriteFile(
      folder / "mtserver.ini",
      "[BDADOS-CONFIG]\nBDADOS=" + (folder / "nao-existe.fdb").string() + "\n");
  std::FILE* output = std::tmpfile();
  EXPECT_EQ(CheckDatabaseCommand(folder / "mtserver.ini", output), 69);
  EXPECT_NE(Contents(output).find(": out of reach: "), std::string::npos);
  std::fclose(output);
}

// name labels each case through PrintTo and the instantiation's name generator; the expected paths
// are compared as written.
struct OptionsCase {
  const char* name;
  std::vector<std::string> arguments;
  bool headless;
  const char* iniFile;
  const char* logFolder;
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ServerOptionsTest, PathsAndDefaults) {
  const OptionsCase& c = GetParam();
  // Defaults derive from the executable path given here: the ini beside it with .ini added and a
  // log folder beside it.
  const ServerOptions options = ParseServerOptions(c.arguments, "/opt/mts/mtserver");
  EXPECT_EQ(options.headless, c.headless);
  EXPECT_EQ(options.iniFile, c.iniFile);
  EXPECT_EQ(options.logFolder, c.logFolder);
}

// Covers no arguments, options followed by their value, and the --option=value form.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerOptionsTest,
    testing::Values(
        OptionsCase{
            "defaults_beside_the_executable", {}, false, "/opt/mts/mtserver.ini", "/opt/mts/log"},
        OptionsCase{"all_given",
                    {"--headless", "--ini", "var/demo/s.ini", "--log-dir", "var/demo/log"},
                    true,
                    "var/demo/s.ini",
                    "var/demo/log"},
        OptionsCase{"equals_form", {"--ini=a.ini", "--log-dir=l"}, false, "a.ini", "l"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerOptions, DefaultIniReplacesTheExtension) {
  // A real extension is replaced, but the dot in the folder v1.2 is not taken for one, so .ini is
  // appended to mtserver.
  EXPECT_EQ(DefaultIniFile("/srv/server.exe"), "/srv/server.ini");
  EXPECT_EQ(DefaultIniFile("/srv/v1.2/mtserver"), "/srv/v1.2/mtserver.ini");
}

TEST(ServerOptions, CheckConfigTakesTheIniFile) {
  // --check-config takes no value of its own and leaves --ini to name the file to check.
  const ServerOptions options = ParseServerOptions({"--check-config", "--ini", "a.ini"}, "/x/m");
  EXPECT_TRUE(options.checkConfig);
  EXPECT_EQ(options.iniFile, "a.ini");
  EXPECT_FALSE(ParseServerOptions({}, "/x/m").checkConfig);
}

TEST(ServerOptions, BadCommandLinesAreRefused) {
  // A missing value, an empty value after '=', an unknown option and a bare argument each throw
  // invalid_argument; arguments[0] names the failing case.
  const std::vector<std::vector<std::string>> cases = {
      {"--ini"}, {"--log-dir"}, {"--ini="}, {"--port", "1"}, {"extra"}};
  for (const auto& arguments : cases) {
    EXPECT_THROW(ParseServerOptions(arguments, "/x/mtserver"), std::invalid_argument)
        << arguments[0];
  }
}

TEST(HandlerGuard, EscapingErrorsGoToTheSinkAndNoFurther) {
  std::vector<std::string> seen;
  // A std::exception reaches the sink as its what() text; anything else, such as the int 42,
  // reaches it as "erro desconhecido".
  RunGuarded([&](const std::string& message) { seen.push_back(message); },
             [] { throw std::runtime_error("socket falhou"); });
  RunGuarded([&](const std::string& message) { seen.push_back(message); }, [] { throw 42; });
  EXPECT_EQ(seen, (std::vector<std::string>{"socket falhou", "erro desconhecido"}));

  // A sink that throws too: the error ends on standard error, not in Qt.
  RunGuarded([](const std::string&) { throw std::runtime_error("sink falhou"); },
             [] { throw std::runtime_error("original"); });
}

}  // namespace
}  // namespace mts
