#pragma once
// The rules behind the comms bar's texts and choices, as pure functions. Every text returned here
// has passed through TranslateText.

#include <QString>

namespace comms {

// The family a link unit's name (LinkModelName over infrared, LinkBtDeviceName over Bluetooth)
// names, compared case-insensitively and as whole texts.
enum class LinkFamily
{
    Unknown,
    Tlm,
    K7,
    NX
};
LinkFamily LinkFamilyOf(const QString& linkName);

// True when the link name is the K7's ("Corvelle", or "QR K7"), case-insensitively: after a link
// download of such a unit the bar offers to clear its memory.
bool IsK7LinkName(const QString& linkName);

// True when a file on disk holds a downloaded log: its raw download file was saved, or every one of its
// sessions (at least one) is stored as a session file. Only then may the unit's memory be offered for
// clearing after the download: otherwise the unit holds the only copy of the readings.
bool LogHeldOnDisk(bool rawFileSaved, int sessionCount, int sessionFilesStored);

// The name of a device type code: "Type A - D", "Type A", "Type B" ("Type D" for model code 133),
// "Type C", "5300", and for the link "Type Tlm", "Type K7", "Type NX" by family; "Unknown" otherwise.
QString DeviceTypeName(int deviceType, int modelCode, LinkFamily family);

// The status text once a unit is connected. For the link:
// T(head) + " " + model name + " " + T("Serial #") + " " + serial text, the head chosen by family;
// for the serial loggers T("Connected: Serial #") + " " + serial text.
QString ConnectedStatusText(int deviceType, LinkFamily family, const QString& modelName,
                            const QString& serialText);

// The serial status text of a connected unit, also shown when a log's parsing ends.
QString SerialStatusText(const QString& serialText);

// The Connect button's caption while nothing is connected: "Auto Connect" when auto connect is on.
QString ConnectCaption(bool autoConnect);

// "Session" followed by " <n> Added" or " <n> Processed".
QString SessionStatusText(long long sessionNumber, bool processed);

// "Session" followed by " <n> Stored": a session of a log written as a session file.
QString SessionStoredText(long long sessionNumber);

// The link choice entry of the comms object in use: 0 serial comms, 1 the link over infrared,
// 2 the link over Bluetooth, 3 the 5300's Modbus TCP link.
int LinkChoiceIndex(int deviceType, int linkOverIrDA);

// The entries of the link choice, by index; entry i builds comms kind i + 1.
QString LinkChoiceText(int index);
inline constexpr int kLinkChoiceCount = 4;

// False for the 5300 (device type 4): its log and clock lie where its Modbus link cannot reach them,
// so Download Log, Clear Log and the clock are kept from it and the user is told why.
bool ReachesLogAndClock(int deviceType);
// "The 5300 keeps its log and clock where this link cannot reach them. ..." (translated).
QString LogAndClockOutOfReachText();

// The status text while listening: "Listening for K7/Tlm" for the link, "Listening for Quorel 5300"
// for the 5300, else "Listening for Quorel Type A - D".
QString ListeningStatusText(int deviceType);
// True for any of the listening texts above (as the bar shows them, translated or not), including the
// link's own state text "Listening for K7/Tlm".
bool IsListeningStatusText(const QString& barText);

// The bar's status text followed by a space and the device type name, as the start page and the
// service page show a unit's state ("Communications Inactive Type B"). A listening text already says
// which units are listened for and names no unit yet: the type name of the last unit after it reads
// as a second name, stale or the same ("Listening for Quorel Type A - D Type B", "Listening for
// Quorel 5300 5300"), so the listening text stands alone.
QString StatusWithDeviceTypeName(const QString& barText, const QString& deviceTypeName);

// The warning for a serial port whose device is there but will not open (another program holds it,
// or the user may not use it): "COM3 (/dev/ttyUSB0) could not be opened: <reason>." and what to do.
QString PortOpenFailureText(int comNumber, const QString& device, const QString& reason);
// The status of the same on the bar and the start page: "COM3 could not be opened".
QString PortOpenFailureStatus(int comNumber);

} // namespace comms
