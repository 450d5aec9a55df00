/*
 * Builds the bytes sent to terminals in either screen dialect. STX-ETX frames each command between
 * STX and ETX, while VT-100 uses ESC sequences or raw text. Cursor positions are clamped at zero
 * and wrapped past the display width. Texts are cut to the keyboard's limit before they are
 * framed.
 */
#include "server/ScreenProtocol.h"

#include <algorithm>

#include "routines/ControlBytes.h"
#include "routines/Windows1252Text.h"

namespace mts::screen {

namespace {

using control::kEsc;
using control::kEtx;
using control::kStx;

// Decimal with at least two digits: "07", "20", "100".
std::string TwoDigits(long long value) {
  std::string digits = std::to_string(value);
  // One-digit values are padded: 5 gives "05", while 123 stays "123".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return digits;
}

struct WirePosition {
  long long row;
  long long column;
};

// A column value past the display width moves the position down one row per
// 20 columns: row grows by ceil(k / 20) - 1, k becomes ((k - 1) mod 20) + 1.
WirePosition Wrap(long long row, long long column) {
  if (column > kScreenWidth) {
    // With a width of 20, column 45 moves the row down (45+19)/20-1 = 2 rows and becomes column
    // (44 % 20)+1 = 5.
    row += (column + kScreenWidth - 1) / kScreenWidth - 1;
    column = (column - 1) % kScreenWidth + 1;
  }
  return {row, column};
}

}  // namespace

std::string ClearScreenCommand(ScreenDialect dialect) {
  // STX-ETX clears with one framed L command. VT-100 homes the cursor and then erases to the end
  // of the screen.
  if (dialect == ScreenDialect::StxEtx) return {kStx, 'L', kEtx};
  return {kEsc, '[', 'H', kEsc, '[', 'J'};
}

std::string CursorCommand(ScreenDialect dialect, int row, int column) {
  // Long long keeps the 1-based shift and the wrap free of overflow.
  const long long r = std::max(row, 0);
  const long long c = std::max(column, 0);
  // STX-ETX takes the position as given. VT-100 is 1-based, so both values are shifted by one
  // before wrapping: row 0, column 0 becomes ESC[01;01H.
  if (dialect == ScreenDialect::StxEtx) {
    const WirePosition p = Wrap(r, c);
    return std::string{kStx, 'C'} + TwoDigits(p.row) + TwoDigits(p.column) + kEtx;
  }
  const WirePosition p = Wrap(r + 1, c + 1);
  return std::string{kEsc, '['} + TwoDigits(p.row) + ';' + TwoDigits(p.column) + 'H';
}

std::string WriteCommand(ScreenDialect dialect, std::string_view text) {
  if (dialect == ScreenDialect::StxEtx) {
    std::string bytes{kStx, 'D'};
    bytes.append(text);
    bytes.push_back(kEtx);
    return bytes;
  }
  // VT-100 sends the text raw, with no framing.
  return std::string(text);
}

std::string WriteTextCommand(ScreenDialect dialect, bool wideKeyboard, std::string_view text) {
  // The text is cut before framing, so the STX and ETX bytes are never cut off.
  return WriteCommand(dialect, mts::text::FirstChars(text, wideKeyboard ? kWideTextCut : kTextCut));
}

std::string WriteLongTextCommand(ScreenDialect dialect, std::string_view text) {
  return WriteCommand(dialect, mts::text::FirstChars(text, kLongTextCut));
}

std::string LedCommand(Led led, bool on) {
  // The fourth byte is r for Led::Red and g otherwise; the fifth is l when on and b when off.
  return {kEsc, '[', 'l', led == Led::Red ? 'r' : 'g', on ? 'l' : 'b'};
}

std::string KeyEcho(std::string_view unit) {
  return std::string(unit);
}

std::string BackspaceEcho() {
  // Backspace, space, backspace overwrites the last shown character and leaves the cursor in its
  // place.
  return {control::kBs, ' ', control::kBs};
}

}  // namespace mts::screen
