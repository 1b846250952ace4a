#pragma once
// The graph window's end of a low-range linearisation, as plain functions the shell runs for it.
//
// CompleteLinearisation: the OK cell of the write prompt. Re-checks the unit's serial number against
// the session (the unit may have been swapped since the analysis), averages the five windows of gas 0
// again, refuses averages outside +-20 % of the applied level and factors outside 26214.4..39321.6,
// normalises the factors on the cal step, writes them through CLinearComplete (writing mode), and
// files the analysed run: a new linearisation session with the visible part of the first trace and
// the record, closed so that it is saved as "<folder>Incomplete/Incomplete_<serial>.mlg". The save is
// checked; a failure is reported.
//
// FileFinalLinearisation: the final phase of the analysis. Finds the unit's incomplete log in
// "<folder>Incomplete", joins the verification run to it (60 s after its gas 0 ends; the analysis
// copied into slots 5 to 9 with the same shift), saves it, copies it to
// "<folder>Complete/<yyyymmdd>_<serial>.mlg", verifies the copy, and only then deletes the incomplete
// file and opens the complete one. No onset, no matching incomplete log, or one that is not a
// linearisation log of the same serial: a message and nothing written, moved or deleted. Every
// failure is reported and keeps the incomplete file.
//
// User-interface thread only.

#include <QString>

class CGraphView;
class LinearisationHost;

namespace production {

enum class LinearOutcome
{
    Done,        // written (and filed)
    Refused,     // a check failed; its message was shown; nothing written
    Cancelled,   // the unit exchange ended without OK (its dialog said why)
    FilingFailed // the unit has its factors but the session could not be filed (message shown)
};

LinearOutcome CompleteLinearisation(CGraphView& view, LinearisationHost& host);
LinearOutcome FileFinalLinearisation(CGraphView& view, LinearisationHost& host);

} // namespace production
