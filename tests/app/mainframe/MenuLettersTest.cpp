// The menus' underlined letters as a pure rule: every item of a menu gets one, no two share one, an
// item's own letter is kept unless an item above has it, and the text shown never changes.
#include <gtest/gtest.h>

#include "app/MenuLetters.h"

using namespace frame;

namespace {

// Gives the text a caption displays: each "&&" is parked as a \x01 placeholder so removing the
// single '&' markers leaves it alone, then it returns as one '&'; "&A&&B" becomes "A\x01B" and
// then "A&B", the same as "A&&B" gives.
QString Shown(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

} // namespace

TEST(MenuLetters, DistinctLettersForEveryItem)
{
    struct Case
    {
        const char* name;
        QStringList in;
        QStringList out;
    };
    // Each case names the rule it checks, and the whole output list must match exactly.
    const Case cases[] = {
        {"letters already distinct stay", {"&Open", "&Save", "E&xit"}, {"&Open", "&Save", "E&xit"}},
        {"the graph View menu: Tabulated no longer answers T",
         {"Overlay", "Separate", "Tabulated", "Instantaneous", "Stel/Twa", "All Stel", "All TWA", "&Toolbar",
          "&Status Bar", "Labels", "Events", "Info"},
         {"&Overlay", "Se&parate", "Ta&bulated", "&Instantaneous", "St&el/Twa", "&All Stel", "All T&WA",
          "&Toolbar", "&Status Bar", "&Labels", "E&vents", "I&nfo"}},
        {"a shared letter: the lower item gives way",
         {"&Save", "Save &As...", "&Close", "Close &All"},
         {"&Save", "Save &As...", "&Close", "C&lose All"}},
        {"numbered items past 9",
         {"&1 Start Page", "&2 Session Selector", "&10 a.qrg"},
         {"&1 Start Page", "&2 Session Selector", "10 &a.qrg"}},
        {"a plain ampersand is no letter", {"A&&B", "&Back"}, {"&A&&B", "&Back"}},
        {"no letter left: stays plain", {"&A", "a"}, {"&A", "a"}},
        {"nothing but signs", {"..."}, {"..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList out = MenuLetters(c.in);
        EXPECT_EQ(out, c.out) << out.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(out.size(), c.in.size());
        // Shown strips the markers on both sides, so this passes only if MenuLetters moved or
        // added markers without touching any other character.
        for (qsizetype i = 0; i < out.size(); ++i)
            EXPECT_EQ(Shown(out[i]), Shown(c.in[i])) << i;
    }
}

// MenuLetter gives the letter after a single '&' in lower case, passes over "&&", and gives a null
// QChar when the caption has no marker, as "Fish && &Chips" and "Tabulated" show.
TEST(MenuLetters, LetterOfACaption)
{
    EXPECT_EQ(MenuLetter(QStringLiteral("Set Date and &Time")), QLatin1Char('t'));
    EXPECT_EQ(MenuLetter(QStringLiteral("&1 Start Page")), QLatin1Char('1'));
    EXPECT_EQ(MenuLetter(QStringLiteral("Tabulated")), QChar());
    EXPECT_EQ(MenuLetter(QStringLiteral("Fish && &Chips")), QLatin1Char('c'));
}
