#include "server/SchemaReports.h"

namespace mts {

// Keeps the last schema check and returns a new one only when it differs.
std::optional<SchemaReports::Missing> SchemaReports::Update(const Missing& found) {
  if (found == current_) return std::nullopt;
  current_ = found;
  return current_;
}

}  // namespace mts
