#include "comms/link/RelaySettings.h"

#include <memory>

#include <QDir>
#include <QSettings>

#include "tables/Translation.h"

namespace {

std::unique_ptr<QSettings> OpenSettings()
{
    const QString file = qEnvironmentVariable("TRELVIX_RELAY_SETTINGS");
    return file.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Morvane"), QStringLiteral("Dromix"))
                          : std::make_unique<QSettings>(file, QSettings::IniFormat);
}

} // namespace

RelaySettings RelaySettings::Read()
{
    const std::unique_ptr<QSettings> s = OpenSettings();
    RelaySettings r;
    r.hostName = s->value(QStringLiteral("hostName")).toString();
    bool ok = false;
    const int port = s->value(QStringLiteral("port"), 5555).toInt(&ok);
    r.port = ok && port > 0 && port < 65536 ? port : 5555;
    return r;
}

QString RelaySettings::FilePath()
{
    return OpenSettings()->fileName();
}

QString RelaySettings::WhereToSetText()
{
    return TranslateText(QStringLiteral("The relay's address and port are the entries hostName and port of "
                                        "the file %1."))
        .arg(QDir::toNativeSeparators(FilePath()));
}
