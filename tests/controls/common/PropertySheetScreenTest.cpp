// A property sheet that grows after it is shown (a page's lists measure their items when they are
// first shown; the program font at its largest size makes them wide) is moved back onto the screen,
// so that its right-hand buttons and the end of its pages stay where the user can reach them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"
#include "controls/ScreenFit.h"

namespace {

class GrowingPage : public CPropertyPage
{
public:
    GrowingPage() : CPropertyPage(1, QStringLiteral("Page"))
    {
        auto* layout = new QVBoxLayout(this);
        content = new QWidget(this);
        content->setMinimumSize(100, 50);
        layout->addWidget(content);
    }
    QWidget* content = nullptr;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(PropertySheetScreen, ASheetThatGrowsPastTheScreenEdgeIsMovedBackOntoIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char* name;
        QPoint at;       // where the sheet was shown
        QSize grownPage; // the page's size once its lists have measured themselves
    };
    const Case cases[] = {
        {"past the right edge", {screen.right() - 300, screen.top() + 20}, {screen.width() / 2, 50}},
        {"past the bottom edge", {screen.left() + 20, screen.bottom() - 200}, {100, screen.height() / 2}},
        {"past both",
         {screen.right() - 300, screen.bottom() - 200},
         {screen.width() / 2, screen.height() / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropertySheet sheet(QStringLiteral("Sheet"));
        auto* page = new GrowingPage;
        sheet.AddPage(page);
        sheet.OnInitDialog();
        sheet.move(c.at);
        sheet.show();
        Settle();
        ASSERT_TRUE(screen.contains(sheet.frameGeometry())) << "shown inside the screen to begin with";
        page->content->setMinimumSize(c.grownPage);
        Settle();
        ASSERT_GE(sheet.width(), c.grownPage.width());
        EXPECT_TRUE(screen.contains(sheet.frameGeometry()))
            << sheet.frameGeometry().x() << "," << sheet.frameGeometry().y() << " "
            << sheet.frameGeometry().width() << "x" << sheet.frameGeometry().height();
        EXPECT_TRUE(
            screen.contains(sheet.HelpButton()->mapToGlobal(sheet.HelpButton()->rect().bottomRight())));
    }
}

TEST(PropertySheetScreen, ASheetThatGrowsInsideTheScreenStaysWhereItWas)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CPropertySheet sheet(QStringLiteral("Sheet"));
    auto* page = new GrowingPage;
    sheet.AddPage(page);
    sheet.OnInitDialog();
    const QPoint at = screen.topLeft() + QPoint(10, 10);
    sheet.move(at);
    sheet.show();
    Settle();
    const QPoint before = sheet.frameGeometry().topLeft();
    page->content->setMinimumSize(200, 120);
    Settle();
    EXPECT_EQ(sheet.frameGeometry().topLeft(), before);
}

// A sheet whose page grows larger than the whole screen (the Files page of the preferences at the
// largest program font) stays inside the screen with its buttons in reach, and the page scrolls, so
// that its far edge can still be brought into view.
TEST(PropertySheetScreen, ASheetLargerThanTheScreenFitsItAndScrollsItsPage)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CPropertySheet sheet(QStringLiteral("Sheet"));
    auto* page = new GrowingPage;
    sheet.AddPage(page);
    sheet.OnInitDialog();
    sheet.move(screen.topLeft() + QPoint(20, 20));
    sheet.show();
    Settle();
    page->content->setMinimumSize(screen.width() * 3 / 2, screen.height() * 3 / 2);
    Settle();
    EXPECT_TRUE(screen.contains(sheet.frameGeometry()))
        << sheet.frameGeometry().x() << "," << sheet.frameGeometry().y() << " "
        << sheet.frameGeometry().width() << "x" << sheet.frameGeometry().height();
    for (const QPushButton* b : {sheet.OkButton(), sheet.CancelButton(), sheet.HelpButton()})
        EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
    auto* area = qobject_cast<QScrollArea*>(sheet.Tabs()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    Settle();
    // The far corner of the page's content is inside the visible part of the sheet.
    const QPoint corner =
        page->content->mapTo(&sheet, QPoint(page->content->width() - 1, page->content->height() - 1));
    EXPECT_TRUE(area->geometry().contains(corner)) << corner.x() << "," << corner.y();
}

// A sheet embedded in a dialog with its own buttons under it (the graph options and styles): on a
// small or scaled screen (a logical 960 x 540) the dialog stays inside the screen, its buttons in
// reach, and the pages scroll. A sheet embedded in a window that is not a dialog (the parameter
// editor's page in the main window) leaves that window's size alone.
TEST(PropertySheetScreen, ADialogHoldingASheetFitsTheScreenWithItsButtons)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog dialog;
    auto* sheet = new CPropertySheet(QStringLiteral("Sheet"));
    auto* page = new GrowingPage;
    page->content->setMinimumSize(screen.width() / 2, screen.height() * 3 / 2);
    sheet->AddPage(page);
    sheet->setParent(&dialog);
    sheet->SetEmbedded();
    auto* use = new QPushButton(QStringLiteral("Use"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(sheet, 1);
    layout->addWidget(use, 0, Qt::AlignRight);
    sheet->OnInitDialog();
    dialog.move(screen.topLeft() + QPoint(20, 20));
    dialog.show();
    Settle();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    EXPECT_TRUE(screen.contains(QRect(use->mapToGlobal(QPoint(0, 0)), use->size())));
    auto* area = qobject_cast<QScrollArea*>(sheet->Tabs()->parentWidget()->parentWidget());
    ASSERT_NE(area, nullptr);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    Settle();
    const QPoint corner =
        page->content->mapTo(sheet, QPoint(page->content->width() - 1, page->content->height() - 1));
    EXPECT_TRUE(area->geometry().contains(corner)) << corner.x() << "," << corner.y();

    QWidget page2; // not a dialog
    auto* inPage = new CPropertySheet(QStringLiteral("Sheet"));
    auto* big = new GrowingPage;
    big->content->setMinimumSize(screen.width() / 2, screen.height() * 3 / 2);
    inPage->AddPage(big);
    inPage->setParent(&page2);
    inPage->SetEmbedded();
    inPage->OnInitDialog();
    const QSize wide(screen.width() + 100, screen.height() + 100); // a main window over two screens
    page2.resize(wide);
    page2.show();
    Settle();
    EXPECT_EQ(page2.size(), wide);
}

// The rule that keeps a window that opens too large on a small or scaled screen.
TEST(ScreenFit, AFrameIsMadeNoLargerThanTheAreaAndMovedInsideIt)
{
    const QRect area(0, 0, 960, 510); // a logical 960 x 540 screen less a panel
    struct Case
    {
        const char* name;
        QRect frame;
        QRect fitted;
    } cases[] = {
        {"fits where it is", {100, 50, 700, 400}, {100, 50, 700, 400}},
        {"past the bottom edge", {100, 200, 700, 400}, {100, 110, 700, 400}},
        {"past the right edge", {400, 50, 700, 400}, {260, 50, 700, 400}},
        {"taller than the area", {41, 40, 920, 640}, {40, 0, 920, 510}},
        {"larger both ways, above and left of it", {-30, -20, 1200, 700}, {0, 0, 960, 510}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrameIntoArea(c.frame, area), c.fitted) << c.name;
}
