#pragma once

#include "dataaccess/firebird/Connection.h"
#include "server/ServerConfig.h"

namespace mts {

// The connection the settings describe (BDADOS, USUARIO, CHAVE,
// TEMPO-ESPERA-BLOQUEIO), with the server's dialect and character set.
db::ConnectionSettings DatabaseConnectionSettings(const ServerConfig& config);

}  // namespace mts
