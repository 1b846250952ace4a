// The tool bar's page buttons under a box: a box that shows right after the page in front changed, with
// no idle update in between (the clear question after a download, over the selector the download has
// brought forward), finds the button of the page in front pressed, drawn so, and no other.
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "app/GuiPrompt.h"
#include "app/MainToolBar.h"
#include "docview/CommandIds.h"
#include "tests/app/shell/ShellWindowsFixture.h"

namespace {

struct Looks
{
    bool boxUp = false;
    bool homePressed = false;
    bool selectorPressed = false;
    QImage home;
    QImage selector;
};

} // namespace

class MarksUnderABoxTest : public ShellWindowsTest
{
protected:
    QToolButton* ToolButton(int id) const
    {
        CMainToolBar* bar = frame->MainToolBar();
        return qobject_cast<QToolButton*>(bar->widgetForAction(bar->Button(id)));
    }

    // The home and selector buttons as they are now: checked state and drawn picture.
    void Look(Looks& looks) const
    {
        QToolButton* home = ToolButton(cmd::ID_START_PAGE);
        QToolButton* selector = ToolButton(cmd::ID_SESSION_SELECTOR);
        ASSERT_NE(home, nullptr);
        ASSERT_NE(selector, nullptr);
        looks.homePressed = home->isChecked();
        looks.selectorPressed = selector->isChecked();
        looks.home = home->grab().toImage();
        looks.selector = selector->grab().toImage();
    }
};

TEST_F(MarksUnderABoxTest, ABoxShownRightAfterAPageChangeFindsThePageInFrontPressed)
{
    Start();
    frame->UpdateCommandUI();
    Looks onStartPage;
    Look(onStartPage);
    ASSERT_TRUE(onStartPage.homePressed);
    ASSERT_FALSE(onStartPage.selectorPressed);

    // The selector comes forward and a real box shows at once, as the download's clear question does.
    GuiPrompt gui;
    Prompt* previous = Prompt::install(&gui);
    Looks underTheBox;
    QTimer::singleShot(0, frame, [&] {
        QWidget* box = QApplication::activeModalWidget();
        underTheBox.boxUp = qobject_cast<QMessageBox*>(box) != nullptr && box->isVisible();
        Look(underTheBox);
        if (box)
            box->close();
    });
    app->OnSessionSelector();
    Prompt::current().information(QStringLiteral("Do you wish to clear the Quorel's memory?"), QString());
    Prompt::install(previous);
    ASSERT_TRUE(underTheBox.boxUp);

    // Once the box has gone and the rules have run: the selector's marks, as the box should have found.
    Settle();
    frame->UpdateCommandUI();
    Looks onSelector;
    Look(onSelector);
    ASSERT_FALSE(onSelector.homePressed);
    ASSERT_TRUE(onSelector.selectorPressed);
    ASSERT_FALSE(onSelector.home == onStartPage.home) << "a pressed button is drawn unlike a raised one";

    EXPECT_FALSE(underTheBox.homePressed);
    EXPECT_TRUE(underTheBox.selectorPressed);
    EXPECT_TRUE(underTheBox.home == onSelector.home) << "home drawn raised under the box";
    EXPECT_TRUE(underTheBox.selector == onSelector.selector) << "the selector drawn pressed under the box";
}
