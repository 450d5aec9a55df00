/*
 * Writes the daily log: every line of a message is stamped with the local time, and the whole
 * message is appended to the file named after the current day of the month. The clock is read once
 * per message, so the stamp and the file agree even across midnight. The file is opened and closed
 * for each message, so a file moved away is simply started again by the next write.
 */
#include "server/ServerLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>

namespace mts {

LocalTime CurrentLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar values.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string FormatLogTime(const LocalTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                time.hour, time.minute, time.second);
  return text;
}

namespace {

// The message's lines, each one stamped: a message of several lines (the
// database's own) keeps the date and time on every line. Carriage returns
// are dropped and a final line break adds no empty line.
std::string StampedLines(const std::string& stamp, const std::string& message) {
  std::string lines;
  std::string::size_type begin = 0;
  // The do-while writes one stamped empty line for an empty message. For "a\r\nb\n" it writes "a"
  // then "b"; after "b" begin equals the size, so no empty third line follows.
  do {
    std::string::size_type end = message.find('\n', begin);
    if (end == std::string::npos) end = message.size();
    std::string line = message.substr(begin, end - begin);
    std::erase(line, '\r');
    lines += stamp + " : " + line + "\n";
    begin = end + 1;
  } while (begin < message.size());
  return lines;
}

}  // namespace

ServerLog::ServerLog(const std::filesystem::path& folder, LocalClock clock)
    : folder_(folder), clock_(std::move(clock)) {
  // The error is ignored: a folder that is still missing makes the first WriteLog throw.
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

std::filesystem::path ServerLog::fileName() const {
  return FileFor(clock_());
}

std::filesystem::path ServerLog::FileFor(const LocalTime& time) const {
  char name[32];
  // Only the day is in the name, so the 5th of every month writes to server-log-05.log.
  std::snprintf(name, sizeof name, "server-log-%02d.log", time.day);
  return folder_ / name;
}

void ServerLog::WriteLog(const std::string& message) {
  const LocalTime now = clock_();
  const std::filesystem::path fileName = FileFor(now);
  const std::string lines = StampedLines(FormatLogTime(now), message);
  std::ofstream file(fileName, std::ios::binary | std::ios::app);
  if (file) file.write(lines.data(), static_cast<std::streamsize>(lines.size()));
  if (file) file.close();
  // Checked after both write and close, so a failed open, write or flush all throw; errno is
  // copied before building the message.
  if (!file) {
    int error = errno;
    throw std::runtime_error("Erro ao gravar o log " + fileName.string() + ": " +
                             std::strerror(error));
  }
}

void ServerLog::Reopen() {
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
}

}  // namespace mts
