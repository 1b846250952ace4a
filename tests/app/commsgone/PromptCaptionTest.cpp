// A message box is at least as wide as its caption, so that the title bar shows the whole caption
// instead of cutting it in the middle ("Could not save...tracted session"); a box whose caption is
// short keeps the width its text gives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

#include "app/GuiPrompt.h"

namespace {

// The width of the box the next message shows, once it is laid out; the box is then closed.
void widthOfNextBox(int* width)
{
    QTimer::singleShot(0, [width] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *width = box->width();
        box->accept();
    });
}

int plainWidth(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    return box.width();
}

int boldWidth(const QString& caption)
{
    QFont f = QApplication::font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(caption);
}

} // namespace

TEST(PromptCaption, ABoxIsWideEnoughForItsCaption)
{
    GuiPrompt prompt;
    struct Case
    {
        const char* text;
        const char* caption;
    } cases[] = {
        {"1 more session could not be saved in\n/tmp/a/qrgFiles/", "Could not save extracted session"},
        {"Done.", "Configuration Upload Failed due to a communications error"},
        {"This is not a valid .mlg or .qrg Quorel file", "Trelvix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString text = QString::fromLatin1(c.text);
        const QString caption = QString::fromLatin1(c.caption);
        int width = 0;
        widthOfNextBox(&width);
        prompt.stop(text, caption);
        ASSERT_GT(width, 0);
        // The title bar's icon and three buttons take about 60 pixels besides the caption.
        EXPECT_GE(width, boldWidth(caption) + 60);
        // A caption well inside its text's width leaves the box as its text makes it.
        const int plain = plainWidth(text, caption);
        if (boldWidth(caption) + 160 <= plain) {
            EXPECT_EQ(width, plain);
        }
    }
}
