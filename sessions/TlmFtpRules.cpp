#include "sessions/TlmFtpRules.h"

namespace TlmFtpRules {

bool IsPlainPathPart(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString DataFileListText(const QString& name, const QDateTime& modifiedUtc)
{
    if (!modifiedUtc.isValid())
        return name;
    const QDateTime local = modifiedUtc.toLocalTime();
    return name + QStringLiteral("    ") +
           QStringLiteral("%1/%2/%3  %4:%5")
               .arg(local.date().day(), 2, 10, QLatin1Char('0'))
               .arg(local.date().month(), 2, 10, QLatin1Char('0'))
               .arg(local.date().year(), 4, 10, QLatin1Char('0'))
               .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
               .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
}

bool HasSuffix(const QString& name, const QString& suffix)
{
    return name.endsWith(suffix, Qt::CaseInsensitive);
}

QString FileListHint(int languageNumber)
{
    switch (languageNumber) {
    case 2:
        return QString::fromUtf8(
            "Datei auswählen und mit Klick öffnen oder zurück zu den Ordnern klicken[..]");
    case 3:
        return QString::fromUtf8(
            "Sélectionner le fichier et cliquer Ouvrir ou retourner à la racine en cliquant[..]");
    case 6:
        return QStringLiteral(
            "Seleccionar el archivo y haga clic en abrir o vuelva a las carpetas haciendo clic [..]");
    default:
        return QStringLiteral("Select file and click OPEN or return to folders by clicking [..]");
    }
}

} // namespace TlmFtpRules
