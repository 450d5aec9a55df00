#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mts {

// What the database lacks, as the workers' schema checks found it: each
// worker reports its own checks, and the server reports the union of their
// latest ones, only when it changes (so once, not once per worker).
class SchemaReports {
 public:
  struct Missing {
    std::vector<std::string> names;  // the objects, each once
    std::vector<std::string> lines;  // a line for each problem, with what to do
    bool operator==(const Missing&) const = default;
  };

  // A worker's latest check. Returns the new union when it changed.
  std::optional<Missing> Update(std::size_t worker, const Missing& found);

  const Missing& Current() const { return current_; }

 private:
  std::map<std::size_t, Missing> byWorker_;
  Missing current_;
};

}  // namespace mts
