/*
 * Builds the service page's status line. The plain text comes from the bar text and the device
 * type name, and only device type 4 gets its firmware version and build date appended.
 */
#include "service/ServiceStatus.h"

#include "comms/CommsTexts.h"
#include "platform/WallClock.h"
#include "tables/Translation.h"

namespace service {

QString PlainStatusText(const QString& barText, const QString& deviceTypeName)
{
    return comms::StatusWithDeviceTypeName(barText, deviceTypeName);
}

QString ConnectedStatusText(const QString& plain, int deviceType, int firmwareVersion,
                            const OleDateTime& buildDate, const QLocale& locale)
{
    if (deviceType != 4)
        return plain;
    return plain + TranslateText(QStringLiteral(" - Firmware Version:")) +
           QString::asprintf("%2.2f ", firmwareVersion / 100.0) +
           TranslateText(QStringLiteral("Build Date: ")) +
           locale.toString(WallClock(buildDate), QLocale::ShortFormat);
}

} // namespace service
