/*
 * Maps one press on one session-list row to that row's new state image and icon, the owner message
 * to send and whether the pass over the selected rows stops. ToggleRow and SetMarkRow both start
 * from Same (nothing changes), override it with With, and hand icon presses to IconPress; neither
 * keeps any state between calls.
 */
#include "sessions/rules/SessionListRules.h"

namespace SessionListRules {

namespace {

// A change that leaves the row as it is and sends no message.
RowChange Same(int state, int icon)
{
    RowChange c;
    c.state = state;
    c.icon = icon;
    return c;
}

RowChange With(RowChange c, int state, int message, int lParam)
{
    c.state = state;
    c.message = message;
    c.lParam = lParam;
    return c;
}

// An icon press: a plus expands, a minus collapses (lParam = the row's state bits); gas icons do nothing.
RowChange IconPress(int state, int icon)
{
    RowChange c = Same(state, icon);
    if (icon == kIconPlus) {
        c.icon = kIconMinus;
        c.message = kExpandRow;
        // The state goes in the high bits: state 4 sends lParam 0x4000.
        c.lParam = state * 0x1000;
    } else if (icon == kIconMinus) {
        c.icon = kIconPlus;
        c.message = kCollapseRow;
        c.lParam = state * 0x1000;
    }
    return c;
}

} // namespace

RowChange ToggleRow(int hitFlags, int state, int icon, bool opened, int selectedCount)
{
    const RowChange same = Same(state, icon);
    const bool single = selectedCount == 1;
    if (hitFlags & kHitStateImage) {
        switch (state) {
        case 1:
            return With(same, 2, kMarkChanged, 2);
        case 2:
            // Unchecking needs exactly one selected row; with several, a checked row stays checked
            // and no message is sent.
            return single ? With(same, 1, kMarkChanged, 1) : same;
        case 4:
            return With(same, 5, kMarkChanged, 4);
        case 5:
            return single ? With(same, 4, kMarkChanged, 5) : same;
        case 7:
            return With(same, 8, kExpandRow, 7);
        case 8:
            return With(same, 7, kCollapseRow, 8);
        default:
            return same;
        }
    }
    if (hitFlags & kHitIcon)
        return IconPress(state, icon);
    // An opened session's row is not marked, and the rows after it are left alone.
    if (opened) {
        RowChange c = same;
        c.stop = true;
        return c;
    }
    switch (state) {
    // No-mark and folder rows do not change on a label press.
    case 3:
    case 10:
        return same;
    case 4:
        return With(same, 5, kMarkChanged, 4);
    case 5:
        return single ? With(same, 4, kMarkChanged, 5) : same;
    default:
        return With(same, 2, kMarkChanged, 2); // a label click checks and never unchecks
    }
}

RowChange SetMarkRow(int hitFlags, int state, int icon, bool opened, bool clear)
{
    const RowChange same = Same(state, icon);
    if (hitFlags & kHitStateImage) {
        switch (state) {
        case 1:
        case 2:
            // lParam is the one of 1 and 2 that the row did not have before: setting a checked row
            // keeps state 2 and sends 1.
            return With(same, clear ? 1 : 2, kMarkChanged, state == 1 ? 2 : 1);
        case 4:
        case 5:
            // Clearing a log row gives the session state 1, not the log state 4.
            return With(same, clear ? 1 : 5, kMarkChanged, state);
        case 7:
            return clear ? same : With(same, 8, kExpandRow, 7);
        case 8:
            return clear ? same : With(same, 7, kCollapseRow, 8);
        default:
            return same;
        }
    }
    if (hitFlags & kHitIcon)
        return IconPress(state, icon);
    // Only setting stops at an opened row; clearing goes on through it.
    if (!clear && opened) {
        RowChange c = same;
        c.stop = true;
        return c;
    }
    switch (state) {
    // A no-mark row only gets its flag and sends no message.
    case 3: {
        RowChange c = same;
        c.noMark = true;
        return c;
    }
    case 4:
    case 5:
        return With(same, clear ? 1 : 5, kMarkChanged, state);
    default:
        return With(same, clear ? 1 : 2, kMarkChanged, 2);
    }
}

} // namespace SessionListRules
