#pragma once
// Moving a session's time origin (the graph options' "Change Session Origin"): the session's start
// and end, every gas's, and every event's time move by the same span.

#include "platform/OleDateTime.h"

class CSessionDoc;

// Moves the session of `doc` so that it starts at `newStart`. Nothing changes when the start does not
// move. A logged event with extended text, unless `extendedTextAllowed` (service feature 9), is put
// at the old time of the last earlier event that moved by its own time, plus the shift (its own time
// plus the shift when there is none). Returns the shift.
OleDateTimeSpan ShiftSessionOrigin(CSessionDoc& doc, const OleDateTime& newStart, bool extendedTextAllowed);
