#pragma once
// The service page's status line as pure functions.

#include <QLocale>
#include <QString>

#include "platform/OleDateTime.h"

namespace service {

// The comms bar's status text, a space and the device type name; a listening text alone
// (comms::StatusWithDeviceTypeName).
QString PlainStatusText(const QString& barText, const QString& deviceTypeName);
// For the 5300 (device type 4) the plain text goes on with " - Firmware Version:", the version in
// hundredths as "%2.2f ", "Build Date: " and the build date in the locale's short date-and-time
// format; any other unit shows the plain text.
QString ConnectedStatusText(const QString& plain, int deviceType, int firmwareVersion,
                            const OleDateTime& buildDate, const QLocale& locale);

} // namespace service
