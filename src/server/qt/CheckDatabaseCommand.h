#pragma once

#include <cstdio>
#include <filesystem>

namespace mts {

// mtserver --check-database: attaches with the settings file's database and
// prepares every statement the server sends (none is run, nothing is
// written), then writes each table, column, procedure or generator the
// database lacks, one line each as UTF-8 with what to do, and a line summing
// up. The server's own lock table, when missing and CRIAR-TABELA-BLOQUEIO
// allows, is named as what the server will create. Returns 0 when the
// database is ready, EX_CONFIG (78) when something is missing (or no
// database is configured), EX_UNAVAILABLE (69) when it is out of reach.
int CheckDatabaseCommand(const std::filesystem::path& iniFile, std::FILE* output);

}  // namespace mts
