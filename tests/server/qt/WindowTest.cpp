/*
 * Drives the server's main Qt window end to end. Before each test the fixture writes a
 * configuration naming a free TCP port and a scratch database, builds TfrmMtServer on it with a
 * log folder beside it, shows it and flushes the event queue. The tests look widgets up by object
 * name to check texts, sizes and status-bar panels. They also feed terminal entries and received
 * lines through the window's public methods, and read the log files to see that the server was
 * activated on start and deactivated by the exit button.
 */
#include "server/qt/TfrmMtServer.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <iostream>

#include "QtTestHelpers.h"
#include "TempFolder.h"
#include "support/FreePort.h"
#include "support/TestDatabase.h"

namespace mts {
namespace {

using test::freePort;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// Looks a child up by object name and records a nonfatal failure naming it when it is absent; the
// pointer is returned as found, so callers that must stop on a miss add their own ASSERT_NE.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
  auto* widget = window.findChild<Widget*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

class WindowTest : public testing::Test {
 protected:
  // Members are built before this body runs, so the temporary folder and the test database already
  // exist when their paths go into the configuration.
  WindowTest() {
    // The port comes from freePort at run time, which is why the status-bar test checks only the
    // prefix of the port panel.
    WriteFile(folder_ / "mtserver.ini",
              "[SERVER-CONFIG]\nPROTOCOLO-TERMINAL=STX-ETX\nTIPO-TECLADO=16\nPORTA-IP=" +
                  std::to_string(freePort()) +
                  "\n[BDADOS-CONFIG]\nBDADOS=" + database_.path().string() + "\n");
    window_ =
        std::make_unique<TfrmMtServer>(ServerPaths{folder_ / "mtserver.ini", folder_ / "log"});
    // Showing and then processing events lets the window apply its layout, so the sizes read by
    // the tests are final.
    window_->show();
    QCoreApplication::processEvents();
  }

  // Concatenates every file in the log folder; directory order is unspecified, so callers only
  // search the result for substrings.
  std::string LogText() {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "log")) {
      all += ReadFile(entry.path());
    }
    return all;
  }

  TempFolder folder_;
  test::TestDatabase database_{test::factorySchema()};
  // Declared last, so it is destroyed first, while the folder and database it was configured with
  // still exist.
  std::unique_ptr<TfrmMtServer> window_;
};

TEST_F(WindowTest, LayoutTextsAndFixedSize) {
  TfrmMtServer& w = *window_;
  EXPECT_EQ(w.windowTitle(), "Varnel Sistemas - Servidor de Micro Terminais");
  // Equal minimum and maximum sizes pin the window at 799 by 613; the flags allow minimizing but
  // not maximizing.
  EXPECT_EQ(w.size(), QSize(799, 613));
  EXPECT_EQ(w.minimumSize(), QSize(799, 613));
  EXPECT_EQ(w.maximumSize(), QSize(799, 613));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

  EXPECT_EQ(Find<QGroupBox>(w, "GroupBox3")->title(), " Terminais Conectados ");
  QGroupBox* received = Find<QGroupBox>(w, "GroupBox6");
  EXPECT_EQ(received->title(), " Dados Recebidos ");
  EXPECT_EQ(received->font().family(), "Arial");
  EXPECT_TRUE(Find<QPlainTextEdit>(w, "mRecebe")->isReadOnly());
  EXPECT_EQ(Find<QPushButton>(w, "btnLimpaMemo")->text(), "Limpar");
  EXPECT_EQ(Find<QPushButton>(w, "btnSair")->text(), "&Sair");

  QStatusBar* bar = Find<QStatusBar>(w, "stBarra");
  ASSERT_NE(bar, nullptr);
  // Panels are named stBarraPanel0 to stBarraPanel3 and compared by prefix, since the fourth ends
  // with the port chosen at run time.
  const QString expectedTexts[] = {"BD: " + QString::fromStdString(database_.path().string()),
                                   "Protocolo Terminal: STX-ETX", "Tipo Teclado: 16", "Porta IP: "};
  for (int i = 0; i < 4; ++i) {
    QLabel* panel = Find<QLabel>(w, QString("stBarraPanel%1").arg(i).toUtf8().constData());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->text().startsWith(expectedTexts[i])) << panel->text().toStdString();
    // Only the first three panels have widths in kStatusPanelWidths; the port panel only needs to
    // be at least 50 pixels wide.
    if (i < 3) {
      EXPECT_EQ(panel->width(), TfrmMtServer::kStatusPanelWidths[static_cast<std::size_t>(i)]);
    } else {
      EXPECT_GE(panel->width(), 50);
    }
  }

  QListWidget* list = Find<QListWidget>(w, "listTerminais");
  EXPECT_EQ(list->flow(), QListView::TopToBottom);
  EXPECT_TRUE(list->isWrapping());
  // A grid cell a quarter of the viewport wide gives four columns, filled top to bottom before
  // wrapping.
  EXPECT_EQ(list->gridSize().width(), list->viewport()->width() / 4);
}

TEST_F(WindowTest, ViewLinesListEntriesAndLimpar) {
  TfrmMtServer& w = *window_;
  // Nine distinct entries numbered 0 to 8, then a repeat of the first; the count of 9 shows that
  // the duplicate was not added again.
  for (int i = 0; i < 9; ++i)
    w.addTerminalListEntry(std::to_string(i) + " - 10.0.0." + std::to_string(i + 1));
  w.addTerminalListEntry("0 - 10.0.0.1");
  // The input lines carry Windows-1252 bytes and are expected back in the widget as the matching
  // Unicode text, one line each.
  w.addReceived("Erro Conex\xE3o: teste");
  w.addReceived("Conex\xE3o Servidor Reiniciada.");

  QListWidget* list = Find<QListWidget>(w, "listTerminais");
  EXPECT_EQ(list->count(), 9);
  QPlainTextEdit* lines = Find<QPlainTextEdit>(w, "mRecebe");
  EXPECT_EQ(lines->toPlainText(),
            QString::fromUtf8("Erro Conex\u00E3o: teste\nConex\u00E3o Servidor Reiniciada."));

  // SCREENSHOT_DIR is a string macro joined to the file name at compile time; the image is saved
  // for viewing, not compared.
  const QString screenshot = SCREENSHOT_DIR "/mtserver-window.png";
  ASSERT_TRUE(w.grab().save(screenshot));
  std::cout << "window screenshot: " << screenshot.toStdString() << std::endl;

  // Clearing empties only the received-data box; the terminal list keeps all nine entries.
  Find<QPushButton>(w, "btnLimpaMemo")->click();
  EXPECT_TRUE(lines->toPlainText().isEmpty());
  EXPECT_EQ(list->count(), 9);
}

TEST_F(WindowTest, SairClosesTheWindowAndStopsTheServer) {
  // Activation is logged while the fixture builds the window, before any click.
  EXPECT_NE(LogText().find("AtivarServer: servidor ativo"), std::string::npos);
  Find<QPushButton>(*window_, "btnSair")->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(window_->isVisible());
  EXPECT_NE(LogText().find(": servidor desativado.\n"), std::string::npos);
}

}  // namespace
}  // namespace mts
