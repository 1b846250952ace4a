#include "app/ComPortTable.h"

#include <QHash>
#include <QSerialPortInfo>

#include "platform/Profile.h"

int ComNumberFromFriendlyName(const QString& friendlyName)
{
    QString name = friendlyName;
    name.remove(QLatin1Char(')'));
    const qsizetype pos = name.indexOf(QLatin1String("COM"), 0, Qt::CaseSensitive);
    if (pos <= 0 || pos + 3 >= name.size())
        return 0;
    int number = 0;
    for (qsizetype i = pos + 3; i < name.size() && name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9');
         ++i) {
        number = number * 10 + (name[i].unicode() - '0');
        if (number >= kComPortCount)
            return 0; // 255 and above mark nothing
    }
    return number >= 1 && number <= kComPortCount - 1 ? number : 0;
}

ComPortTable BuildComPortTable(const QList<SerialPortEntry>& ports)
{
    ComPortTable table{};
    for (const SerialPortEntry& port : ports) {
        const int n = ComNumberFromFriendlyName(port.friendlyName);
        if (n > 0)
            table[std::size_t(n)] = 1;
    }
    return table;
}

QString ComPortDevicePath(int number)
{
    if (number < 1 || number >= kComPortCount)
        return {};
    return Profile::GetString(QString::fromLatin1(kComPortSection), QStringLiteral("COM%1").arg(number));
}

QList<SerialPortEntry> SystemSerialPorts()
{
    const QString section = QString::fromLatin1(kComPortSection);
    // The stored map, device path -> number.
    QHash<QString, int> numberOf;
    for (int n = 1; n < kComPortCount; ++n) {
        const QString path = ComPortDevicePath(n);
        if (!path.isEmpty() && !numberOf.contains(path))
            numberOf.insert(path, n);
    }
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString path = info.systemLocation();
        int n = numberOf.value(path, 0);
        if (n == 0) {
            for (int candidate = 1; candidate < kComPortCount; ++candidate) {
                if (ComPortDevicePath(candidate).isEmpty()) {
                    n = candidate;
                    Profile::WriteString(section, QStringLiteral("COM%1").arg(n), path);
                    numberOf.insert(path, n);
                    break;
                }
            }
        }
        if (n == 0)
            continue; // every number is taken
        QString description = info.description().isEmpty() ? info.portName() : info.description();
        description.replace(QLatin1String("COM"), QLatin1String("Com")); // the number must be the first "COM"
        ports.push_back({QStringLiteral("%1 (COM%2)").arg(description).arg(n), path});
    }
    return ports;
}
