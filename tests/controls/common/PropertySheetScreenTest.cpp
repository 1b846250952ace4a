// A property sheet that grows after it is shown (a page's lists measure their items when they are
// first shown; the program font at its largest size makes them wide) is moved back onto the screen,
// so that its right-hand buttons and the end of its pages stay where the user can reach them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"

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
