/*
 * Escapes Windows-1252 text for JSON, HTML and metric label values, and formats moments as
 * local-time strings for the status outputs. JSON and label values are escaped first and then
 * converted to UTF-8, because the escapes are ASCII. HTML output stays in Windows-1252 bytes.
 * Every time function reads the local calendar fields through LocalParts, so they all follow the
 * process's time zone.
 */
#include "server/status/StatusText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "routines/Windows1252Unicode.h"
#include "server/status/ShopFloorStatus.h"

namespace mts {
namespace {

// to_time_t drops sub-second precision. localtime_r fills a caller-owned struct, so concurrent
// callers do not share a static buffer.
std::tm LocalParts(StatusTime moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

// The escapes are plain ASCII, so the escaped text converts to UTF-8 as a whole.
std::string JsonString(std::string_view windows1252) {
  std::string out;
  for (char byte : windows1252) {
    // Casting to unsigned char keeps bytes above 0x7F positive, so they reach the default branch
    // and pass through unchanged for the UTF-8 conversion.
    const auto code = static_cast<unsigned char>(byte);
    switch (code) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (code < 0x20 || code == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
          out += escaped;
        } else {
          out += byte;
        }
    }
  }
  // Appended rather than "\"" + ...: at -O3 GCC 12 reports a false -Wrestrict
  // on operator+(const char*, std::string&&).
  std::string json = "\"";
  json += text::Utf8FromWindows1252(out);
  json += '"';
  return json;
}

// Escapes only the five markup characters; every other byte, including non-ASCII, is copied as is.
std::string HtmlText(std::string_view windows1252) {
  std::string out;
  for (char byte : windows1252) {
    switch (byte) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += byte;
    }
  }
  return out;
}

// Escapes only backslash, double quote and newline, the three escapes of the Prometheus text
// format for label values. It converts to UTF-8 afterwards.
std::string MetricLabelValue(std::string_view windows1252) {
  std::string out;
  for (char byte : windows1252) {
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte == '"') {
      out += "\\\"";
    } else if (byte == '\n') {
      out += "\\n";
    } else {
      out += byte;
    }
  }
  return text::Utf8FromWindows1252(out);
}

std::string IsoLocalTime(StatusTime moment) {
  const std::tm local = LocalParts(moment);
  // tm_gmtoff is seconds east of UTC. The sign is printed separately, and the magnitude is kept
  // below a day so both fields have two digits, e.g. -10800 s gives -180 min and the suffix
  // "-03:00".
  const int offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
  const int offset = (offsetMinutes < 0 ? -offsetMinutes : offsetMinutes) % (24 * 60);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

// Clamps a moment in the future to 0 s, then picks the largest unit that fits. For example, 3725 s
// is 62 min and 1 h, giving "1 h 02 min"; 90000 s is 25 h and 1 d, giving "1 d 1 h".
std::string TimeSince(StatusTime moment, StatusTime now) {
  using std::chrono::duration_cast;
  const auto seconds =
      std::max<long long>(0, duration_cast<std::chrono::seconds>(now - moment).count());
  const long long minutes = seconds / 60;
  const long long hours = minutes / 60;
  const long long days = hours / 24;
  if (seconds < 60) return std::to_string(seconds) + " s";
  if (minutes < 60) return std::to_string(minutes) + " min";
  if (hours < 24) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld h %02lld min", hours, minutes % 60);
    return text;
  }
  return std::to_string(days) + " d " + std::to_string(hours % 24) + " h";
}

std::string ShortLocalTime(StatusTime moment, StatusTime now) {
  const std::tm local = LocalParts(moment);
  char text[64];
  // Moments from the current local day show only the time with seconds; earlier ones show
  // day/month and the time without seconds.
  if (moment >= StartOfLocalDay(now)) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_hour, local.tm_min);
  }
  return text;
}

}  // namespace mts
