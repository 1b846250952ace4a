// Connecting again by the keyboard alone after the user's Disconnect: the Quorel menu (Alt+Q) holds
// "Connect" while the comms bar's Connect button offers it, and choosing it does what the button does.
// In a graph window it connects and prints nothing; the graph toolbar's "Print Graph" still prints.
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "docview/CommandIds.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "tests/app/commsgone/CommsGoneFixture.h"
#include "tests/export/PdfPrintKit.h"
#include "tests/graph/GraphSessionBuilder.h"

namespace {

QString SaveSessionFile(const QString& path)
{
    std::vector<GasPlan> gases(2);
    for (GasPlan& g : gases)
        g.readings = 300;
    CSessionDoc doc;
    doc.SetSession(BuildGraphSession(gases));
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
}

// The Quorel menu opened by Alt+Q, as the keyboard opens it; null when it did not open.
QMenu* OpenQuorelMenu(CMainFrame* frame)
{
    QTest::keyClick(frame, Qt::Key_Q, Qt::AltModifier);
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->objectName() == QStringLiteral("&Quorel") ? menu : nullptr;
}

QAction* Item(QMenu* menu, int id)
{
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator() && a->data().toInt() == id)
            return a;
    }
    return nullptr;
}

} // namespace

TEST_F(CommsGoneTest, QuorelMenuConnectsByTheKeyboardAndNeverPrints)
{
    QTemporaryDir dir;
    const QString session = SaveSessionFile(dir.filePath(QStringLiteral("keyboard.qrg")));
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    PdfPrinterSource printer(pdf);
    start();
    current()->SetAutoConnect(true);
    current()->SetUnit(2);
    ASSERT_TRUE(app->OpenFileByType(session));
    processEvents();
    QMdiSubWindow* active = frame->MdiArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    ASSERT_NE(qobject_cast<CGraphView*>(active->widget()), nullptr) << "a graph window in front";
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // Connected: the menu offers Disconnect; its Connect is greyed.
    QMenu* menu = OpenQuorelMenu(frame);
    ASSERT_NE(menu, nullptr);
    QAction* connect = Item(menu, cmd::ID_QUOREL_CONNECT);
    const bool greyed = connect && connect->isVisible() && !connect->isEnabled();
    const QString text = connect ? connect->text() : QString();
    menu->close();
    processEvents();
    ASSERT_NE(connect, nullptr) << "the Quorel menu has a Connect item";
    EXPECT_EQ(text, QStringLiteral("Co&nnect")); // "&Clear Log" has the C
    EXPECT_TRUE(greyed);

    // The user's Disconnect holds the link; the unit answers the next poll and stays let go.
    frame->OnCommand(cmd::ID_DISCONNECT);
    current()->InRange();
    processEvents();
    ASSERT_TRUE(current()->IsHeldDisconnected());
    ASSERT_TRUE(current()->ConnectButton()->isEnabled());
    const int connectsBefore = int(current()->calls.count(QStringLiteral("Connect")));

    // Alt+Q, then Connect with Return.
    menu = OpenQuorelMenu(frame);
    ASSERT_NE(menu, nullptr);
    connect = Item(menu, cmd::ID_QUOREL_CONNECT);
    if (!connect || !connect->isEnabled())
        menu->close();
    ASSERT_NE(connect, nullptr);
    ASSERT_TRUE(connect->isEnabled());
    menu->setActiveAction(connect);
    QTest::keyClick(menu, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(current()->calls.count(QStringLiteral("Connect")), connectsBefore + 1);
    EXPECT_FALSE(current()->IsHeldDisconnected());
    EXPECT_TRUE(current()->IsUnitConnected());
    EXPECT_EQ(current()->ConnectButton()->text(), QStringLiteral("Disconnect"));
    EXPECT_FALSE(QFile::exists(pdf)) << "Connect printed the graph";
    EXPECT_EQ(printer.asked, 0);

    // The graph toolbar's Print Graph is still Print Graph in the graph window.
    ASSERT_TRUE(frame->OnCommand(cmd::ID_PRINT_GRAPH));
    processEvents();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(current()->calls.count(QStringLiteral("Connect")), connectsBefore + 1);
}
