/*
 * Turns the values of a fetched row into the types callers ask for. A Row keeps a shared list of
 * column names next to its values; each lookup upper-cases the asked name with upperName and scans
 * that list, so a name that is absent throws DatabaseError. The typed readers visit the stored
 * Value variant: null reads as empty text or zero, except for timestamp(), text is parsed
 * strictly, and a value that does not fit throws DatabaseError naming the column. ResultSet holds
 * a column list and its rows.
 */
#include "dataaccess/firebird/ResultSet.h"

#include "routines/Windows1252Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "dataaccess/firebird/DatabaseError.h"
#include "dataaccess/firebird/SqlNames.h"

namespace mts::db {
namespace {

// A static empty list, so columns() can return a reference even when no column list was given.
const std::vector<std::string>& noColumns() {
  static const std::vector<std::string> empty;
  return empty;
}

// Takes the magnitude as unsigned so the most negative int64 negates without overflow. For
// example, unscaled -1250 with scale 2 becomes "1250", then "12.50", then "12.5", then "-12.5".
std::string decimalText(const Decimal& d) {
  std::string digits = std::to_string(d.unscaled < 0 ? -static_cast<unsigned long long>(d.unscaled)
                                                     : static_cast<unsigned long long>(d.unscaled));
  if (d.scale > 0) {
    if (digits.size() <= static_cast<std::size_t>(d.scale)) {
      // Pads with zeros so at least one digit stays before the point: unscaled 5 with scale 3
      // becomes "0005", then "0.005".
      digits.insert(0, static_cast<std::size_t>(d.scale) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(d.scale), ".");
    // Trailing fraction zeros carry no meaning for a reader: 12.50 reads "12.5".
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  // One character, not the string "-": at -O3 GCC 12 reports a false
  // -Wrestrict on inserting a literal at the front.
  if (d.unscaled < 0 && digits != "0") digits.insert(digits.begin(), '-');
  return digits;
}

// %.15g keeps up to 15 significant digits and drops trailing zeros, so 0.1 reads "0.1" and 1e20
// reads "1e+20".
std::string doubleText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string timestampText(const Timestamp& t) {
  char buffer[40];
  // A value whose year, month and day are all zero prints as a time of day only; otherwise the day
  // comes first, then the month and a four-digit year.
  if (t.year == 0 && t.month == 0 && t.day == 0) {  // a time of day
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year,
                t.hour, t.minute, t.second);
  return buffer;
}

// Allows surrounding whitespace and one leading '+', which from_chars refuses on its own. Empty
// text, any leftover character or a value outside int64 throws: " +42 " reads 42, while "4.2"
// throws.
std::int64_t parseInteger(std::string_view column, const std::string& text) {
  const std::string_view digits = text::TrimWhitespace(text);
  std::int64_t value = 0;
  const char* first = digits.data();
  if (!digits.empty() && digits.front() == '+') ++first;
  const char* last = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (digits.empty() || error != std::errc() || end != last) {
    throw DatabaseError("'" + text + "' is not a valid integer value for field '" +
                        std::string(column) + "'");
  }
  return value;
}

// strtod has to consume the whole trimmed text, so "1.5x" or blank text throws.
double parseNumber(std::string_view column, const std::string& text) {
  const std::string trimmed(text::TrimWhitespace(text));
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  if (trimmed.empty() || end != trimmed.c_str() + trimmed.size()) {
    throw DatabaseError("'" + text + "' is not a valid floating point value for field '" +
                        std::string(column) + "'");
  }
  return value;
}

// Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. The bounds are -2^63 inclusive and 2^63
// exclusive. The negated test also rejects NaN, which fails both comparisons.
std::int64_t truncated(std::string_view column, double value) {
  const double whole = std::trunc(value);
  if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
    throw DatabaseError("Value of field '" + std::string(column) + "' is out of integer range");
  }
  return static_cast<std::int64_t>(whole);
}

}  // namespace

Row::Row(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

// Throws instead of returning a sentinel; has() is the check that does not throw.
std::size_t Row::indexOf(std::string_view column) const {
  const std::string key = upperName(column);
  if (columns_) {
    for (std::size_t i = 0; i < columns_->size(); ++i) {
      if ((*columns_)[i] == key) return i;
    }
  }
  throw DatabaseError("Field '" + std::string(column) + "' not found");
}

bool Row::has(std::string_view column) const {
  if (!columns_) return false;
  const std::string key = upperName(column);
  for (const auto& name : *columns_) {
    if (name == key) return true;
  }
  return false;
}

// at() throws std::out_of_range when the row holds fewer values than names.
const Value& Row::value(std::string_view column) const {
  return values_.at(indexOf(column));
}

bool Row::isNull(std::string_view column) const {
  return std::holds_alternative<Null>(value(column));
}

// Null reads as empty text, so only isNull() tells a null apart from an empty string. The
// remaining integer alternatives go through std::to_string.
std::string Row::text(std::string_view column) const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          return {};
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, double>) {
          return doubleText(v);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          return decimalText(v);
        } else if constexpr (std::is_same_v<T, Timestamp>) {
          return timestampText(v);
        } else {
          return std::to_string(v);
        }
      },
      value(column));
}

// Null reads 0, and text must hold a whole integer. A Decimal is divided by ten once per scale
// step: unscaled -1259 with scale 2 gives -12.
std::int64_t Row::bigint(std::string_view column) const {
  return std::visit(
      [column](const auto& v) -> std::int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          return 0;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return parseInteger(column, v);
        } else if constexpr (std::is_same_v<T, double>) {
          return truncated(column, v);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          std::int64_t value = v.unscaled;
          for (int i = 0; i < v.scale; ++i) value /= 10;  // integer division truncates toward zero
          return value;
        } else if constexpr (std::is_same_v<T, Timestamp>) {
          throw DatabaseError("Field '" + std::string(column) + "' is a timestamp, not a number");
        } else {
          return v;
        }
      },
      value(column));
}

// Reuses bigint() so the same conversions apply, then checks the 32-bit range: 3000000000 throws.
std::int32_t Row::integer(std::string_view column) const {
  const std::int64_t value = bigint(column);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw DatabaseError("Value " + std::to_string(value) + " of field '" + std::string(column) +
                        "' is out of 32-bit integer range");
  }
  return static_cast<std::int32_t>(value);
}

// Null reads 0. A stored double falls into the last branch and is cast to itself.
double Row::number(std::string_view column) const {
  return std::visit(
      [column](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          return 0;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return parseNumber(column, v);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          return v.toDouble();
        } else if constexpr (std::is_same_v<T, Timestamp>) {
          throw DatabaseError("Field '" + std::string(column) + "' is a timestamp, not a number");
        } else {
          return static_cast<double>(v);
        }
      },
      value(column));
}

// Unlike the other readers, null throws here instead of giving a default. Text is not parsed into
// a timestamp.
Timestamp Row::timestamp(std::string_view column) const {
  const Value& v = value(column);
  if (std::holds_alternative<Null>(v)) {
    throw DatabaseError("Field '" + std::string(column) + "' is null, not a timestamp");
  }
  if (const auto* t = std::get_if<Timestamp>(&v)) return *t;
  throw DatabaseError("Field '" + std::string(column) + "' is not a timestamp");
}

ResultSet::ResultSet(std::shared_ptr<const std::vector<std::string>> columns, std::vector<Row> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

const std::vector<std::string>& ResultSet::columns() const {
  return columns_ ? *columns_ : noColumns();
}

}  // namespace mts::db
