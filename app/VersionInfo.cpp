#include "app/VersionInfo.h"

#include "platform/Paths.h"

namespace kestrane::windows {

CVersionInfo::CVersionInfo()
    : CVersionInfo(QStringLiteral("Trelvix"), Paths::Version(), QStringLiteral("Copyright (C) 2026"),
                   QStringLiteral("Morvane Environmental"))
{
}

CVersionInfo::CVersionInfo(QString productName, const QString& productVersion, QString legalCopyright,
                           QString companyName)
    : m_productName(std::move(productName)), m_productVersion(NormaliseVersion(productVersion)),
      m_legalCopyright(std::move(legalCopyright)), m_companyName(std::move(companyName))
{
}

QString CVersionInfo::NormaliseVersion(const QString& text)
{
    QString v = text.trimmed();
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    v.remove(QLatin1Char(' '));
    return v;
}

} // namespace kestrane::windows
