#pragma once
// The table of present COM ports (`ComPortPresent`), built once at start-up and read by the serial
// comms before it opens its configured port.
//
// COM numbers map to device paths through the profile: section "COM Ports", entry "COM<n>" = the
// device path (for instance "COM3" = "/dev/ttyUSB0"). A serial port the system reports that is not
// in the map yet gets the lowest free number from 1 and is written there, so a port keeps its number.
// Each present port is described by a friendly name in the form the port list always used:
// "<description> (COM<n>)", such as "USB Serial Port (COM12)".

#include <array>
#include <functional>

#include <QList>
#include <QString>

inline constexpr int kComPortCount = 255; // entries 0..254, indexed by COM number
inline constexpr const char* kComPortSection = "COM Ports";

using ComPortTable = std::array<int, kComPortCount>; // 1 = present, 0 = not

struct SerialPortEntry
{
    QString friendlyName; // "USB Serial Port (COM12)"
    QString devicePath;   // "/dev/ttyUSB0"
};

// Lists the present serial ports; the application uses SystemSerialPorts, tests give their own.
using PortEnumerator = std::function<QList<SerialPortEntry>()>;

// The COM number of a friendly name: every ")" removed, the decimal number after the first "COM"
// (case-sensitive) when "COM" stands after the first character and something follows it. 0 when
// there is none or it lies outside 1..254.
int ComNumberFromFriendlyName(const QString& friendlyName);

// Entries set to 1 for every port a friendly name marks.
ComPortTable BuildComPortTable(const QList<SerialPortEntry>& ports);

// The system's serial ports with their COM numbers (assigning and storing new numbers).
QList<SerialPortEntry> SystemSerialPorts();

// The device path stored for COM `number`; empty when none.
QString ComPortDevicePath(int number);
