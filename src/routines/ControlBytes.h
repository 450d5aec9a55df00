#pragma once

namespace mts::control {

// The control bytes the terminals and the server exchange: the screen
// commands the server sends, and the keys a terminal sends that are not text.
inline constexpr char kNul = '\x00';  // a key: redraw the prompt
inline constexpr char kStx = '\x02';  // opens a command of the STX-ETX dialect
inline constexpr char kEtx = '\x03';  // and closes it
inline constexpr char kBs = '\x08';   // the backspace key
inline constexpr char kLf = '\x0A';
inline constexpr char kCr = '\x0D';   // the Enter key
inline constexpr char kEsc = '\x1B';  // the cancel key; opens a VT-100 sequence
inline constexpr char kDel = '\x7F';  // the delete key: clears the entry

}  // namespace mts::control
