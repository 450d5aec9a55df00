/*
 * Registers a newly connected terminal under its remote address, ties the connection to that
 * registry entry and shows the badge prompt on its screen.
 */
#include "server/ClientConnect.h"

namespace mts {

std::string TerminalListEntry(int terminalNumber, const std::string& address) {
  return std::to_string(terminalNumber) + " - " + address;
}

ConnectedTerminal ClientConnect(RegConnections& registry, TerminalScreen& screen,
                                const std::shared_ptr<TerminalConnection>& connection,
                                const ActiveConnections& active) {
  const std::string address = connection->remoteAddress();
  const int knownBefore = registry.Count();
  const int number = registry.RegisterTerminal(address, active);

  TRegConnection& terminal = registry.TerminalAt(number);
  // An entry that still holds a live connection keeps it; only an expired one takes the new
  // connection.
  if (terminal.Connection.expired()) terminal.Connection = connection;
  // Keys held for the old connection are not the new one's.
  terminal.HeldKeys.clear();

  screen.ShowBadgePrompt(terminal);
  // The terminal counts as new when its number is at or past the count before registering: with 3
  // known and number 3 it is new.
  return {number, TerminalListEntry(number, address), number >= knownBefore};
}

}  // namespace mts
