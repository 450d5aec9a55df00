#include "server/SchemaReports.h"

#include <algorithm>

namespace mts {

namespace {

void AddOnce(std::vector<std::string>& to, const std::vector<std::string>& from) {
  for (const std::string& each : from) {
    if (std::find(to.begin(), to.end(), each) == to.end()) to.push_back(each);
  }
}

}  // namespace

std::optional<SchemaReports::Missing> SchemaReports::Update(std::size_t worker,
                                                            const Missing& found) {
  byWorker_[worker] = found;
  Missing all;
  for (const auto& [index, missing] : byWorker_) {
    AddOnce(all.names, missing.names);
    AddOnce(all.lines, missing.lines);
  }
  if (all == current_) return std::nullopt;
  current_ = all;
  return current_;
}

}  // namespace mts
