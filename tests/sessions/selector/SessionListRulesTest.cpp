// The session list's mark transitions: a click (by hit zone, state, icon and the number of selected
// rows) and setting or clearing every mark, each to a new state and the owner's message.
#include <gtest/gtest.h>

#include "sessions/rules/SessionListRules.h"

using namespace SessionListRules;

namespace {

// Short aliases keep each table row on one line.
constexpr int S = kHitStateImage;
constexpr int I = kHitIcon;
constexpr int L = kHitLabel;

struct Case
{
    int hit, state, icon;
    bool opened;
    // The same field means different things in the two tests, as the note says.
    int selected; // ToggleRow: rows selected; SetMarkRow: 1 = clear, 0 = set
    int newState, newIcon, message, lParam;
    bool stop;
};

} // namespace

TEST(SessionListRules, ClickOnSelectedRows)
{
    // Here the state image flips 1↔2 and 4↔5 with one row selected. With more rows selected it
    // only moves a row to checked. It flips 7↔8 with expand or collapse and leaves 3 alone. For 1
    // and 2 the lParam is the new state; for 4 and 5 it is the old one. An icon hit flips icon
    // 32↔33 with lParam 0x1000 or 0x4000. An opened row stops with nothing changed.
    const Case cases[] = {
        // state image
        {S, 1, 32, false, 2, 2, 32, kMarkChanged, 2, false},
        {S, 2, 32, false, 1, 1, 32, kMarkChanged, 1, false},
        {S, 2, 32, false, 2, 2, 32, 0, 0, false}, // two selected: a checked row stays checked
        {S, 4, 33, false, 1, 5, 33, kMarkChanged, 4, false},
        {S, 5, 33, false, 1, 4, 33, kMarkChanged, 5, false},
        {S, 5, 33, false, 3, 5, 33, 0, 0, false},
        {S, 7, 34, false, 1, 8, 34, kExpandRow, 7, false},
        {S, 8, 34, false, 1, 7, 34, kCollapseRow, 8, false},
        {S, 3, 3, false, 1, 3, 3, 0, 0, false},
        // icon
        {I, 1, 32, false, 1, 1, 33, kExpandRow, 0x1000, false},
        {I, 4, 33, false, 1, 4, 32, kCollapseRow, 0x4000, false},
        {I, 3, 5, false, 1, 3, 5, 0, 0, false}, // a gas label: nothing
        // label or elsewhere
        {L, 2, 32, false, 1, 2, 32, kMarkChanged, 2, false}, // checks again, never unchecks
        {L, 1, 32, false, 2, 2, 32, kMarkChanged, 2, false},
        {L, 3, 5, false, 1, 3, 5, 0, 0, false},
        {L, 10, 34, false, 1, 10, 34, 0, 0, false},
        {L, 4, 33, false, 1, 5, 33, kMarkChanged, 4, false},
        {L, 5, 33, false, 1, 4, 33, kMarkChanged, 5, false},
        {L, 5, 33, false, 2, 5, 33, 0, 0, false},
        {0, 1, 32, false, 1, 2, 32, kMarkChanged, 2, false},
        {L, 1, 32, true, 1, 1, 32, 0, 0, true}, // "OPENED": stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hit " << c.hit << " state " << c.state << " icon " << c.icon
                                        << " selected " << c.selected);
        // The number of selected rows is passed through, so the same click can give a different
        // result.
        const RowChange r = ToggleRow(c.hit, c.state, c.icon, c.opened, c.selected);
        EXPECT_EQ(r.state, c.newState);
        EXPECT_EQ(r.icon, c.newIcon);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.lParam, c.lParam);
        EXPECT_EQ(r.stop, c.stop);
    }
}

TEST(SessionListRules, SetAndClearEveryMark)
{
    // Clearing sends 1, 2, 4, 5 and, by label, 10 to state 1. Setting sends 1 and 2 to 2 and 4 and
    // 5 to 5. States 7 and 8 expand or collapse only when setting, and state 9 never changes. An
    // opened row stops only when setting; when clearing it still reports a mark change.
    const Case cases[] = {
        // hit, state, icon, opened, clear, new state, icon, message, lParam, stop
        {S, 1, 32, false, 1, 1, 32, kMarkChanged, 2, false},
        {S, 1, 32, false, 0, 2, 32, kMarkChanged, 2, false},
        {S, 2, 32, false, 1, 1, 32, kMarkChanged, 1, false},
        {S, 2, 32, false, 0, 2, 32, kMarkChanged, 1, false},
        {S, 4, 33, false, 1, 1, 33, kMarkChanged, 4, false},
        {S, 4, 33, false, 0, 5, 33, kMarkChanged, 4, false},
        {S, 5, 33, false, 1, 1, 33, kMarkChanged, 5, false},
        {S, 5, 33, false, 0, 5, 33, kMarkChanged, 5, false},
        {S, 7, 34, false, 1, 7, 34, 0, 0, false},
        {S, 7, 34, false, 0, 8, 34, kExpandRow, 7, false},
        {S, 8, 34, false, 1, 8, 34, 0, 0, false},
        {S, 8, 34, false, 0, 7, 34, kCollapseRow, 8, false},
        {S, 9, 34, false, 0, 9, 34, 0, 0, false},
        {I, 1, 32, false, 1, 1, 33, kExpandRow, 0x1000, false},
        {L, 3, 5, false, 1, 3, 5, 0, 0, false},
        {L, 4, 33, false, 1, 1, 33, kMarkChanged, 4, false},
        {L, 5, 33, false, 0, 5, 33, kMarkChanged, 5, false},
        {L, 10, 34, false, 1, 1, 34, kMarkChanged, 2, false},
        {L, 1, 32, false, 0, 2, 32, kMarkChanged, 2, false},
        {L, 1, 32, true, 0, 1, 32, 0, 0, true},
        {L, 1, 32, true, 1, 1, 32, kMarkChanged, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "hit " << c.hit << " state " << c.state << " clear " << c.selected);
        // A value of 1 in the reused field means clear, and 0 means set.
        const RowChange r = SetMarkRow(c.hit, c.state, c.icon, c.opened, c.selected == 1);
        EXPECT_EQ(r.state, c.newState);
        EXPECT_EQ(r.icon, c.newIcon);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.lParam, c.lParam);
        EXPECT_EQ(r.stop, c.stop);
    }
    // The label row with state 3 and icon 5 reports that it has no mark.
    EXPECT_TRUE(SetMarkRow(L, 3, 5, false, true).noMark);
}
