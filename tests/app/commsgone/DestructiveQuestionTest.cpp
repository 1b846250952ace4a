// Questions whose Yes or OK destroys something are asked with the safe button as the default: Enter
// (and Escape) answer Cancel or No. Plain questions keep their usual default.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/GuiPrompt.h"
#include "controls/ControlId.h"
#include "sessions/MultiDelete.h"

namespace {

// Presses `key` in the message box the next question shows, noting its default button's text.
void pressInNextBox(int key, QString* defaultText)
{
    QTimer::singleShot(0, [key, defaultText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons()) {
            auto* push = qobject_cast<QPushButton*>(b);
            if (push && push->isDefault())
                *defaultText = push->text(); // the button Enter presses, as the box shows it
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
}

} // namespace

TEST(DestructiveQuestion, EnterAnswersTheSafeButton)
{
    GuiPrompt prompt;
    struct Case
    {
        const char* name;
        std::function<Prompt::Answer()> ask;
        int key;
        Prompt::Answer answer;
        const char* defaultButton;
    } cases[] = {
        {"clear log, Enter",
         [&] {
             return prompt.destructiveOkCancel("You are about to CLEAR the log.", "Clearing Log",
                                               Prompt::Icon::Question);
         },
         Qt::Key_Return, Prompt::Answer::Cancel, "Cancel"},
        {"clear log, Escape",
         [&] {
             return prompt.destructiveOkCancel("You are about to CLEAR the log.", "Clearing Log",
                                               Prompt::Icon::Question);
         },
         Qt::Key_Escape, Prompt::Answer::Cancel, "Cancel"},
        {"delete, Enter",
         [&] {
             return prompt.destructiveYesNo("Delete the selected file?", "Trelvix", Prompt::Icon::Warning);
         },
         Qt::Key_Return, Prompt::Answer::No, "No"},
        // A question that destroys nothing keeps OK as its default.
        {"plain, Enter", [&] { return prompt.okCancel("Go on?", "Trelvix", Prompt::Icon::Question); },
         Qt::Key_Return, Prompt::Answer::Ok, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shownDefault;
        pressInNextBox(c.key, &shownDefault);
        EXPECT_EQ(c.ask(), c.answer);
        EXPECT_EQ(shownDefault.remove(QLatin1Char('&')), QString::fromLatin1(c.defaultButton));
    }
}

TEST(DestructiveQuestion, MultiDeleteDefaultsToCancel)
{
    CMultiDelete chooser;
    chooser.SetNames({"a.log"});
    auto* cancel = FindControlAs<QPushButton>(&chooser, CMultiDelete::kCancel);
    auto* remove = FindControlAs<QPushButton>(&chooser, CMultiDelete::kDelete);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(remove->isDefault());
    chooser.show();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&chooser, &enter);
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
}
