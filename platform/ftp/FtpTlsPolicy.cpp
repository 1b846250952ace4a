#include "platform/ftp/FtpTlsPolicy.h"

#include <mutex>

#include "platform/Profile.h"

namespace FtpTlsPolicy {

namespace {

const QString kSection = QStringLiteral("FTP TLS");

QString entry(const QString& server, const char* what)
{
    return ServerKey(server) + QLatin1Char(' ') + QLatin1String(what);
}

std::mutex g_trustedMutex;
QString g_trusted;

} // namespace

QString ServerKey(const QString& server)
{
    QString s = server.trimmed().toLower();
    if (s.startsWith(QLatin1String("ftp://")))
        s = s.mid(6);
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    if (s.isEmpty())
        return s;
    // A port is present after the last ':' outside "[...]" (an IPv6 address).
    const qsizetype close = s.lastIndexOf(QLatin1Char(']'));
    const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
    const bool bracketed = s.startsWith(QLatin1Char('['));
    const bool hasPort = bracketed ? colon > close : colon >= 0;
    return hasPort ? s : s + QStringLiteral(":21");
}

bool TlsUsed(const QString& server)
{
    return Profile::GetInt(kSection, entry(server, "Used"), 0) != 0;
}

void RememberTlsUsed(const QString& server)
{
    Profile::WriteInt(kSection, entry(server, "Used"), 1);
}

bool RequireTls(const QString& server)
{
    return Profile::GetInt(kSection, entry(server, "Require"), 1) != 0;
}

void SetRequireTls(const QString& server, bool require)
{
    Profile::WriteInt(kSection, entry(server, "Require"), require ? 1 : 0);
}

bool PlainConfirmed(const QString& server)
{
    return Profile::GetInt(kSection, entry(server, "Plain OK"), 0) != 0;
}

void ConfirmPlain(const QString& server)
{
    Profile::WriteInt(kSection, entry(server, "Plain OK"), 1);
}

Mode ModeFor(const QString& server)
{
    if (TlsUsed(server) || RequireTls(server) || !PlainConfirmed(server))
        return Mode::Require;
    return Mode::Try;
}

void SetTrustedCertificatesFile(const QString& pemFile)
{
    std::lock_guard lock(g_trustedMutex);
    g_trusted = pemFile;
}

QString TrustedCertificatesFile()
{
    std::lock_guard lock(g_trustedMutex);
    return g_trusted;
}

} // namespace FtpTlsPolicy
