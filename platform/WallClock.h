#pragma once
// The fields of an OLE date as they stand, as a QDateTime of no time zone (UTC), for texts made by
// QLocale. A unit's clock does not follow this computer's time zone: as local time, a reading logged
// in the hour a daylight-saving change skips here would be no date-time at all, and its text empty.
// Pure function; any thread.

#include <QDateTime>

#include "platform/OleDateTime.h"

// Invalid for an invalid date.
inline QDateTime WallClock(const OleDateTime& t)
{
    int y, mo, d, h, mi, s;
    if (!t.fields(y, mo, d, h, mi, s))
        return {};
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}
