#pragma once
// The session list's mark transitions as pure rules: what a click (ToggleRow) or a set/clear of
// every mark (SetMarkRow) does to one row, by where the last press hit and the row's state image
// and small icon, and which message the owner hears.
//
// State images (1-based): 1 unchecked, 2 checked, 3 no mark, 4 log unchecked, 5 log checked,
// 6 blank, 7 boxed plus, 8 boxed minus, 9 blank, 10 folder (no mark).
// Small icons: 0-31 gas labels by display sensor code, 32 plus (collapsed), 33 minus, 34 blank.
// Messages (wParam = the row): ExpandRow lParam = state bits (state x 0x1000) for an icon press,
// 7 for a state-image press; CollapseRow likewise or 8; MarkChanged lParam = the new state of a
// session row (1, 2) or the old state of a log row (4, 5).

namespace SessionListRules {

// Hit-test flags of a press.
inline constexpr int kHitNowhere = 0x0001;
inline constexpr int kHitIcon = 0x0002;
inline constexpr int kHitLabel = 0x0004;
inline constexpr int kHitStateImage = 0x0008;

// The owner's messages (WM_APP + n).
inline constexpr int kExpandRow = 0x8001;
inline constexpr int kCollapseRow = 0x8002;
inline constexpr int kMarkChanged = 0x8003;
inline constexpr int kMouseMoved = 0x8005;
inline constexpr int kRightPress = 0x8008;

inline constexpr int kIconPlus = 32;
inline constexpr int kIconMinus = 33;
inline constexpr int kIconBlank = 34;

struct RowChange
{
    int state = 0;   // the row's new state image
    int icon = 0;    // the row's new small icon
    int message = 0; // 0: none
    int lParam = 0;
    bool stop = false;   // the rows after this one are left alone
    bool noMark = false; // the no-mark flag is set
};

// A click on a selected row (ToggleSelectedMarks). `opened`: the row's text holds "OPENED".
RowChange ToggleRow(int hitFlags, int state, int icon, bool opened, int selectedCount);
// SetAllMarks on one row; `clear` true clears the marks, false sets them.
RowChange SetMarkRow(int hitFlags, int state, int icon, bool opened, bool clear);

} // namespace SessionListRules
