#pragma once

#include <optional>
#include <string>
#include <vector>

namespace mts {

// What the database lacks, as the workers' schema checks found it. Every
// check reads the same database, so the latest one is the truth; the server
// reports it only when it differs from the one before (so once, not once per
// worker).
class SchemaReports {
 public:
  struct Missing {
    std::vector<std::string> names;  // the objects, each once
    std::vector<std::string> lines;  // a line for each problem, with what to do
    bool operator==(const Missing&) const = default;
  };

  // A worker's latest check. Returns it when it changes what was known.
  std::optional<Missing> Update(const Missing& found);

  const Missing& Current() const { return current_; }

 private:
  Missing current_;
};

}  // namespace mts
