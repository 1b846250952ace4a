#include "comms/CommsTexts.h"

#include "comms/CommsModes.h"
#include "tables/Translation.h"

namespace comms {

namespace {

bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

LinkFamily LinkFamilyOf(const QString& linkName)
{
    if (sameText(linkName, "Tlm") || sameText(linkName, "QR Tlm"))
        return LinkFamily::Tlm;
    if (sameText(linkName, "Corvelle") || sameText(linkName, "QR K7"))
        return LinkFamily::K7;
    if (sameText(linkName, "NX") || sameText(linkName, "QR NX"))
        return LinkFamily::NX;
    return LinkFamily::Unknown;
}

bool IsK7LinkName(const QString& linkName)
{
    return sameText(linkName, "Corvelle") || sameText(linkName, "QR K7");
}

bool LogHeldOnDisk(bool rawFileSaved, int sessionCount, int sessionFilesStored)
{
    return rawFileSaved || (sessionCount > 0 && sessionFilesStored >= sessionCount);
}

QString DeviceTypeName(int deviceType, int modelCode, LinkFamily family)
{
    switch (deviceType) {
    case DEVICE_SERIAL_UNKNOWN:
        return TranslateText(QStringLiteral("Type A - D"));
    case DEVICE_TYPE_A:
        return TranslateText(QStringLiteral("Type A"));
    case DEVICE_TYPE_B:
        return TranslateText(modelCode == kModelCodeTypeD ? QStringLiteral("Type D")
                                                          : QStringLiteral("Type B"));
    case DEVICE_TYPE_C:
        return TranslateText(QStringLiteral("Type C"));
    case DEVICE_5300:
        return TranslateText(QStringLiteral("5300"));
    case DEVICE_LINK:
        switch (family) {
        case LinkFamily::Tlm:
            return TranslateText(QStringLiteral("Type Tlm"));
        case LinkFamily::K7:
            return TranslateText(QStringLiteral("Type K7"));
        case LinkFamily::NX:
            return TranslateText(QStringLiteral("Type NX"));
        case LinkFamily::Unknown:
            break;
        }
        break;
    default:
        break;
    }
    return TranslateText(QStringLiteral("Unknown"));
}

QString SerialStatusText(const QString& serialText)
{
    return TranslateText(QStringLiteral("Connected: Serial #")) + QLatin1Char(' ') + serialText;
}

QString ConnectedStatusText(int deviceType, LinkFamily family, const QString& modelName,
                            const QString& serialText)
{
    if (deviceType != DEVICE_LINK)
        return SerialStatusText(serialText);
    QString head;
    switch (family) {
    case LinkFamily::K7:
        head = QStringLiteral("Connected to Type K7: Model");
        break;
    case LinkFamily::Tlm:
        head = QStringLiteral("Connected to Tlm: Model");
        break;
    case LinkFamily::NX:
        head = QStringLiteral("Connected to Tlm Low Range: Model");
        break;
    case LinkFamily::Unknown:
        head = QStringLiteral("Connected to Quorel: Model");
        break;
    }
    return TranslateText(head) + QLatin1Char(' ') + modelName + QLatin1Char(' ') +
           TranslateText(QStringLiteral("Serial #")) + QLatin1Char(' ') + serialText;
}

QString ConnectCaption(bool autoConnect)
{
    return TranslateText(autoConnect ? QStringLiteral("Auto Connect") : QStringLiteral("Connect"));
}

namespace {

// The number is formatted on its own (C locale digits), never through a translated format; the step
// (" Added", " Processed", " Stored") is not translated.
QString SessionStepText(long long sessionNumber, QLatin1StringView step)
{
    return TranslateText(QStringLiteral("Session")) + QLatin1Char(' ') + QString::number(sessionNumber) +
           step;
}

} // namespace

QString SessionStatusText(long long sessionNumber, bool processed)
{
    return SessionStepText(sessionNumber,
                           processed ? QLatin1StringView(" Processed") : QLatin1StringView(" Added"));
}

QString SessionStoredText(long long sessionNumber)
{
    return SessionStepText(sessionNumber, QLatin1StringView(" Stored"));
}

int LinkChoiceIndex(int deviceType, int linkOverIrDA)
{
    if (deviceType == DEVICE_5300)
        return 3;
    if (deviceType != DEVICE_LINK)
        return 0;
    return linkOverIrDA == 1 ? 1 : 2;
}

QString LinkChoiceText(int index)
{
    switch (index) {
    case 0:
        return TranslateText(QStringLiteral("IR Comms - Type A - D"));
    case 1:
        return TranslateText(QStringLiteral("IR Comms - K7/Tlm"));
    case 2:
        return TranslateText(QStringLiteral("BT Comms - K7/Tlm"));
    case 3:
        return TranslateText(QStringLiteral("IR Comms - 5300"));
    default:
        return {};
    }
}

QString ListeningStatusText(int deviceType)
{
    if (deviceType == DEVICE_LINK)
        return TranslateText(QStringLiteral("Listening for K7/Tlm"));
    if (deviceType == DEVICE_5300)
        return TranslateText(QStringLiteral("Listening for Quorel 5300"));
    return TranslateText(QStringLiteral("Listening for Quorel Type A - D"));
}

bool IsListeningStatusText(const QString& barText)
{
    for (const char* text :
         {"Listening for Quorel Type A - D", "Listening for Quorel 5300", "Listening for K7/Tlm"}) {
        const QString plain = QString::fromLatin1(text);
        if (barText == plain || barText == TranslateText(plain))
            return true;
    }
    return false;
}

QString StatusWithDeviceTypeName(const QString& barText, const QString& deviceTypeName)
{
    if (IsListeningStatusText(barText))
        return barText;
    return barText + QLatin1Char(' ') + deviceTypeName;
}

QString PortOpenFailureText(int comNumber, const QString& device, const QString& reason)
{
    QString why = reason.trimmed();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return TranslateText(QStringLiteral("COM%1 (%2) could not be opened: %3.\n\n"
                                        "Another program may be using the port, or this account may not be "
                                        "allowed to use it (on Linux the account must belong to the group "
                                        "that owns the device, usually dialout). The program keeps trying "
                                        "and finds the instrument once the port can be opened."))
        .arg(comNumber)
        .arg(device, why);
}

QString PortOpenFailureStatus(int comNumber)
{
    return TranslateText(QStringLiteral("COM%1 could not be opened")).arg(comNumber);
}

bool ReachesLogAndClock(int deviceType)
{
    return deviceType != DEVICE_5300;
}

QString LogAndClockOutOfReachText()
{
    return TranslateText(QStringLiteral(
        "The 5300 keeps its log and clock where this link cannot reach them. Nothing was sent to the "
        "instrument."));
}

} // namespace comms
