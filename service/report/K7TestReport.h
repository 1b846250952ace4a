#pragma once
// The K7, Tlm and NX production test report as pure functions: the report text from the texts the
// Corvelle manufacturing page fills in, and the SIM checks of a telemetry unit.
//
// A unit is the K7 when its kind name is the K7 name of the discovery that found it ("Corvelle" over
// infrared, "QR K7" over Bluetooth; case ignored), as the session information maps the link names.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace k7report {

struct Fields
{
    QString sensorTypeLine;      // "Sensor Type: 28-1\t\t\t%d" as filled
    QString serialNumberLine;    // "Serial Number:\t\t\t%d%d%d%d%d%d%d%d" as filled
    QString firmwareLine;        // "Firmware Version:\t\t\t" and the firmware text
    QString configFileLine;      // "CFG File Name:\t\t\t" and the configuration name
    QString memoryLine;          // "Memory Status:\t\t\t%d%%" as filled
    QString calibrationDateLine; // "Calibration Date:\t\t\t" and the date
    QString calibrationLevelLine;
    QString simPassword, simUserName, simPinCode, accessPointName; // empty for a K7
    QString fileName; // the serial number's eight digits: the proposed CSV name
};

// True when `kindName` names the K7 for its discovery (infrared or Bluetooth).
bool IsK7(const QString& kindName, bool overIrDA);
// The report text; the model line by `isK7`.
QString BuildReport(const Fields& fields, bool isK7, const QDateTime& now, const QLocale& locale);
// The messages of SIM fields not cleared on a Tlm or NX unit, in the order APN, PIN, password, user
// name; none for the K7.
QStringList SimMessages(const Fields& fields, bool isK7);
// The CSV text: each row "column 0,column 1" with CR LF (cells quoted as RFC 4180 says when needed),
// then "Inspected by:\t" and `inspectedBy` without a line end.
QString CsvText(const QList<QStringList>& rows, const QString& inspectedBy);

} // namespace k7report
