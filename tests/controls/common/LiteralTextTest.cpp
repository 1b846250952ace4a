// User texts on menu items and buttons: every "&" doubled, so that Qt shows it and underlines no
// letter of the text.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "controls/LiteralText.h"

TEST(LiteralText, AmpersandsAreShownAsTheyStand)
{
    struct Case
    {
        const char* text;
        const char* literal;
    };
    const Case cases[] = {
        {"", ""},
        {"/data/Session 1.qrg", "/data/Session 1.qrg"},
        {"/data/North & South.qrg", "/data/North && South.qrg"},
        {"&Site", "&&Site"},
        {"Shaft&", "Shaft&&"},
        {"A&&B", "A&&&&B"},
        {"R&D & QA/Run&1.qrg", "R&&D && QA/Run&&1.qrg"},
    };
    for (const Case& c : cases) {
        const QString literal = LiteralText(QString::fromUtf8(c.text));
        EXPECT_EQ(literal, QString::fromUtf8(c.literal)) << c.text;
        // Qt finds no underlined letter in the text: Alt with a letter of the name does not choose it.
        EXPECT_TRUE(QKeySequence::mnemonic(literal).isEmpty()) << c.text;
    }
}
