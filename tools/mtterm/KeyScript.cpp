/*
 * Turns a key script, which is text with braced commands, into the steps a simulated terminal
 * plays. parseKeyScript walks the script byte by byte. Plain characters become Send steps of their
 * Windows-1252 bytes, and "{{" sends a brace. Each "{...}" goes to parseBraced, which yields a
 * named key, a pause, hex bytes, a text to send or scan, a text to wait for, or a show step. The
 * first error clears every step and reports a 1-based byte position.
 */
#include "mtterm/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "routines/ControlBytes.h"
#include "routines/Windows1252Unicode.h"

namespace mts::termsim {
namespace {

constexpr int kMaxPauseMs = 3'600'000;

KeyStep send(std::string bytes) {
  return {KeyStep::Kind::Send, std::move(bytes), 0};
}

// Built once, on first use. Names are looked up lowered, so {ENTER} finds "enter".
const std::map<std::string, std::string>& namedKeys() {
  static const std::map<std::string, std::string> keys = {
      {"enter", std::string(1, control::kCr)},   {"esc", std::string(1, control::kEsc)},
      {"cancel", std::string(1, control::kEsc)}, {"del", std::string(1, control::kDel)},
      {"bs", std::string(1, control::kBs)},      {"backspace", std::string(1, control::kBs)},
      {"nul", std::string(1, control::kNul)},
  };
  return keys;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Spaces are skipped anywhere, even inside a pair, so "3 1" is the one byte 0x31. The digit count
// must be even and nonzero. bytes is appended to only after the whole text checks out.
bool parseHex(std::string_view text, std::string& bytes) {
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    digits += c;
  }
  if (digits.empty() || digits.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return true;
}

// from_chars must consume the whole text, so a '+', a trailing blank or an empty text fails.
bool parseMilliseconds(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value >= 0 &&
         value <= kMaxPauseMs;
}

// Turns the inside of one "{...}" into a step; false with a message when it is not one.
bool parseBraced(std::string_view inside, KeyStep& step, std::string& problem) {
  // Only the name is lowered. The argument keeps its case and any further colons, so {send:a:B}
  // sends "a:B".
  const std::size_t colon = inside.find(':');
  const std::string name = lowered(inside.substr(0, colon));
  const bool hasArgument = colon != std::string_view::npos;
  const std::string_view argument = hasArgument ? inside.substr(colon + 1) : std::string_view();

  // show and the named keys take no argument, so {enter:1} ends as unknown.
  if (!hasArgument) {
    if (name == "show") {
      step = {KeyStep::Kind::Show, {}, 0};
      return true;
    }
    const auto key = namedKeys().find(name);
    if (key != namedKeys().end()) {
      step = send(key->second);
      return true;
    }
  }
  // {wait} with no colon arrives here with an empty argument, which is refused.
  if (name == "wait") {
    int ms = 0;
    if (!parseMilliseconds(argument, ms)) {
      problem = "{wait:MS} needs a number of milliseconds from 0 to 3600000";
      return false;
    }
    step = {KeyStep::Kind::Pause, {}, ms};
    return true;
  }
  if (name == "hex") {
    std::string bytes;
    if (!parseHex(argument, bytes)) {
      problem = "{hex:...} needs pairs of hex digits, e.g. {hex:31 32 0D}";
      return false;
    }
    step = send(bytes);
    return true;
  }
  if (name == "send" || name == "scan" || name == "wait-for") {
    const auto bytes = text::Windows1252FromUtf8(argument);
    if (argument.empty() || !bytes) {
      problem = "{" + name + ":TEXT} needs a text that Windows-1252 can represent";
      return false;
    }
    if (name == "wait-for") {
      step = {KeyStep::Kind::WaitFor, *bytes, 0};
    } else {
      step = send(name == "scan" ? *bytes + control::kCr : *bytes);
    }
    return true;
  }
  problem = "unknown {" + std::string(inside) + "}";
  return false;
}

}  // namespace

bool parseKeyScript(std::string_view script, std::vector<KeyStep>& steps, std::string& error) {
  steps.clear();
  std::size_t i = 0;
  auto fail = [&](std::size_t at, const std::string& problem) {
    error = "key script, position " + std::to_string(at + 1) + ": " + problem;
    steps.clear();
    return false;
  };
  while (i < script.size()) {
    const auto byte = static_cast<unsigned char>(script[i]);
    // Only "{" has an escape; a lone "}" outside braces is an ordinary character.
    if (script.substr(i, 2) == "{{") {
      steps.push_back(send("{"));
      i += 2;
    } else if (byte == '{') {
      // The first "}" closes the command, so a command's text can hold "{" but never "}".
      const std::size_t close = script.find('}', i);
      if (close == std::string_view::npos)
        return fail(i, "\"{\" without \"}\" (write \"{{\" for the key {)");
      KeyStep step;
      std::string problem;
      if (!parseBraced(script.substr(i + 1, close - i - 1), step, problem)) return fail(i, problem);
      steps.push_back(std::move(step));
      i = close + 1;
    } else if (byte < 0x20 || byte == 0x7F) {
      return fail(i, "control character in the text (write {enter}, {bs}, {hex:..} ...)");
    } else {
      // At least one byte is taken, so the loop always moves on. substr stops at the script's end
      // if the character is cut short.
      const int length = std::max(text::Utf8SequenceLength(byte), 1);
      const auto key = text::Windows1252FromUtf8(script.substr(i, length));
      if (!key) return fail(i, "character that Windows-1252 cannot represent, or bad UTF-8");
      steps.push_back(send(*key));
      i += length;
    }
  }
  return true;
}

}  // namespace mts::termsim
