#include "tests/platform/ftp/FtpTestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "platform/ftp/FtpTlsPolicy.h"

FtpTestServer::FtpTestServer() = default;

FtpTestServer::~FtpTestServer()
{
    Stop();
}

QString FtpTestServer::Server() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool FtpTestServer::Start(Options options)
{
    Stop();
    // The password goes through the environment, not the command line other users can read.
    QStringList args{QStringLiteral(TRELVIX_SOURCE_DIR "/tests/platform/ftp/ftp_server.py"), Root(), options.user,
                     QStringLiteral("-")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FTP_PASSWORD"), options.password);
    m_process.setProcessEnvironment(env);
    if (!options.mlsd)
        args << QStringLiteral("--no-mlsd");
    if (options.port)
        args << QStringLiteral("--port") << QString::number(options.port);
    if (options.throttle)
        args << QStringLiteral("--throttle") << QString::number(options.throttle);
    if (options.tls)
        args << QStringLiteral("--tls") << CertificateFile() << m_work.filePath(QStringLiteral("key.pem"));
    if (options.stripTlsAfterLogin)
        args << QStringLiteral("--strip-tls-after-login");
    args << QStringLiteral("--transcript") << m_work.filePath(QStringLiteral("transcript.txt"));
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (timer.elapsed() < 15000) {
        if (!m_process.waitForReadyRead(500) && m_process.state() != QProcess::Running)
            break;
        out += m_process.readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        const qsizetype nl = out.indexOf('\n', at);
        if (at >= 0 && nl > at) {
            m_port = out.mid(at + 5, nl - at - 5).trimmed().toInt();
            if (m_port <= 0)
                return false;
            if (options.tls) {
                FtpTlsPolicy::SetTrustedCertificatesFile(CertificateFile());
            } else if (options.confirmPlain) {
                FtpTlsPolicy::SetRequireTls(Server(), false);
                FtpTlsPolicy::ConfirmPlain(Server());
            }
            return true;
        }
    }
    m_error = QStringLiteral("the FTP server did not come up: ") +
              QString::fromLocal8Bit(out + m_process.readAllStandardError());
    Stop();
    return false;
}

void FtpTestServer::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server exits at once when its stdin closes
    if (!m_process.waitForFinished(2000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QStringList FtpTestServer::Transcript() const
{
    QFile f(m_work.filePath(QStringLiteral("transcript.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString FtpTestServer::CertificateFile() const
{
    return m_work.filePath(QStringLiteral("cert.pem"));
}

bool FtpTestServer::Put(const QString& relativePath, const QByteArray& bytes, const QDateTime& modified)
{
    const QString path = Root() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.flush();
    if (modified.isValid())
        return f.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

bool FtpTestServer::MakeFolder(const QString& relativePath)
{
    return QDir().mkpath(Root() + QLatin1Char('/') + relativePath);
}

QByteArray FtpTestServer::Read(const QString& relativePath) const
{
    QFile f(Root() + QLatin1Char('/') + relativePath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool FtpTestServer::Exists(const QString& relativePath) const
{
    return QFileInfo::exists(Root() + QLatin1Char('/') + relativePath);
}
