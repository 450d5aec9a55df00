/*
 * Stands in for the server's activity sink in tests, turning each report into one text line
 * appended to calls so that a whole run can be checked with one vector comparison, in report
 * order. Card results are also kept whole in cards, for fields the line leaves out. No override
 * does anything but append.
 */
#pragma once

#include <string>
#include <vector>

#include "server/ServerActivity.h"

namespace mts::test {

// Records every activity report as one line ("key 1 5", "card 0 30 F posted
// FICHA ATUALIZADA"), and the card results whole.
class RecordingActivity : public ServerActivity {
 public:
  void terminalConnected(int terminal, const std::string& address) override {
    calls.push_back("connected " + std::to_string(terminal) + " " + address);
  }
  void terminalDisconnected(int terminal) override {
    calls.push_back("disconnected " + std::to_string(terminal));
  }
  void keyReceived(int terminal, const std::string& key) override {
    calls.push_back("key " + std::to_string(terminal) + " " + key);
  }
  void badgeResult(int terminal, bool accepted, const std::string& shownText) override {
    // The shown text is added only when it is not empty, so a silent refusal reads "badge 2
    // refused" with no trailing blank.
    calls.push_back("badge " + std::to_string(terminal) + (accepted ? " accepted" : " refused") +
                    (shownText.empty() ? "" : " " + shownText));
  }
  void cardResult(const CardResult& result) override {
    cards.push_back(result);
    // With no card kind the letter is empty, leaving two blanks after the sector, as in "card 0 30
    // refused ...".
    calls.push_back("card " + std::to_string(result.terminal) + " " + result.sector + " " +
                    (result.cardKind ? std::string(CardKindLetter(*result.cardKind)) : "") +
                    (result.posted ? " posted " : " refused ") + result.shownText);
  }
  void databaseReachable() override { calls.push_back("database reachable"); }
  void databaseUnreachable(const std::string& detail) override {
    calls.push_back("database unreachable " + detail);
  }
  void databaseError(const std::string& message, bool connectionOpen) override {
    calls.push_back("database error " + message + (connectionOpen ? " (open)" : " (closed)"));
  }
  void databaseSchema(const std::vector<std::string>& missing,
                      const std::vector<std::string>& problems) override {
    std::string line = "database schema";
    // Missing names follow one blank each, and problems are only counted: missing {"A","B"} with 3
    // problems gives "database schema A B (3 problems)".
    for (const std::string& name : missing) line += " " + name;
    calls.push_back(line + " (" + std::to_string(problems.size()) + " problems)");
  }
  void listenerRestarted(const std::string& message, bool listening) override {
    calls.push_back("restarted " + message + (listening ? " (listening)" : " (closed)"));
  }

  std::vector<std::string> calls;
  std::vector<CardResult> cards;
};

}  // namespace mts::test
