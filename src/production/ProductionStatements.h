#pragma once

#include <vector>

#include "dataaccess/datasets/NamedStatement.h"

namespace mts {

// Every statement the server sends to the factory database, each area of
// production listing its own, the server's lock table included.
std::vector<NamedStatement> ProductionStatements();

}  // namespace mts
