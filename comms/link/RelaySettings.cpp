#include "comms/link/RelaySettings.h"

#include <memory>

#include <QSettings>

RelaySettings RelaySettings::Read()
{
    const QString file = qEnvironmentVariable("TRELVIX_RELAY_SETTINGS");
    std::unique_ptr<QSettings> s =
        file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Morvane"), QStringLiteral("Dromix"))
                       : std::make_unique<QSettings>(file, QSettings::IniFormat);
    RelaySettings r;
    r.hostName = s->value(QStringLiteral("hostName")).toString();
    bool ok = false;
    const int port = s->value(QStringLiteral("port"), 5555).toInt(&ok);
    r.port = ok && port > 0 && port < 65536 ? port : 5555;
    return r;
}
