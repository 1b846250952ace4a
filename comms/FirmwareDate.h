#pragma once
// The firmware build date a unit reports as 15 characters (the 5300 in the low bytes of its
// registers 16 to 30), shared by the 5300 link's connect and the start page's post-connect steps.

#include <QString>

#include "platform/OleDateTime.h"

namespace comms {

// The build date from its 15-character text ("Mmm", day (2), year (4), separator, hour (2),
// separator, minutes (2)): the character at index 9 is removed, then month by its exact English
// abbreviation, day at 3 (2), year at 5 (4), hour at 9 (2), minute at 12 (2), seconds 0; each number
// read from its leading digits (none gives 0). A text that gives no valid date (including one too
// short) gives NoFirmwareDate().
OleDateTime ParseFirmwareDate(const QString& text);

// 2222-02-02 02:02:02: the build date of firmware that did not tell its own.
OleDateTime NoFirmwareDate();

} // namespace comms
