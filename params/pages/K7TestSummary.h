#pragma once
// The summary of a K7, Tlm or NX unit that the manufacturing page hands to the K7 production test
// report, and the seam through which it is handed: the service layer installs a K7TestReportHost at
// start-up; with none installed the button opens nothing.
//
// Secrets: the four SIM texts carry the SIM password and PIN in clear (the report only checks that
// they were cleared). Never log a summary.
// Thread rule: user-interface thread only.

#include <array>
#include <cstdint>

#include <QString>

class QWidget;

struct K7TestSummary
{
    QString cfgFileName;      // "CFG File Name:\t\t\t" + the model text
    QString calibrationDate;  // "Calibration Date:\t\t\t" + the last calibration date
    QString serialDigits;     // the eight digits alone
    QString serialNumber;     // "Serial Number:\t\t\t" + the eight digits
    QString sensorType;       // "Sensor Type: 28-1\t\t\t" + the sensor type code
    QString firmwareVersion;  // "Firmware Version:\t\t\t" + the firmware text
    QString memoryStatus;     // "Memory Status:\t\t\tP%"
    QString calibrationLevel; // "Calibration Level:\t\t\t" + the level in tenths as stored
    // COMMU access point name, SIM user, SIM password and SIM PIN; empty for the K7.
    QString apn, simUser, simPassword, simPin;
};

// The serial number's eight digits: month / 10, month % 10, year % 10 of the manufacture date, then
// the five low decimal digits of the counter. A date that is not valid gives 0, -1, -1 first.
std::array<int, 8> CorvelleSerialDigits(bool dateValid, int month, int year, std::uint32_t counter);
// The digits printed one after the other ("-1" keeps its sign).
QString CorvelleSerialText(const std::array<int, 8>& digits);
// The share of the log memory in use, per cent: truncated used / (end - start) x 100, at least 1 when
// anything is used, 100 when at most 1024 bytes remain (a size of 0 included).
std::int64_t CorvelleLogUsedPercent(std::uint32_t used, std::uint32_t start, std::uint32_t end);

class K7TestReportHost
{
public:
    virtual ~K7TestReportHost() = default;
    // Opens the K7 production test report with `summary`, modally.
    virtual void ShowK7TestReport(QWidget* parent, const K7TestSummary& summary) = 0;

    static K7TestReportHost* Installed();
    static void Install(K7TestReportHost* host);
};
