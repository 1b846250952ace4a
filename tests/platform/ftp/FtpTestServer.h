#pragma once
// A real FTP server for tests: Debian's pyftpdlib (run by /usr/bin/python3, since a python3 earlier
// on PATH may lack it) on 127.0.0.1 at a free port, serving a temporary folder the test fills.
// Account "unit" / "s3cret!pw" unless the options name another. The server stops with the object.
//
// A plain server (the default) is one the user has confirmed plain text for: Start records that for
// its address (FtpTlsPolicy), so the program talks to it without TLS. A TLS server serves AUTH TLS
// with a self-signed certificate made for the run, which Start makes the trusted certificate
// (FtpTlsPolicy::SetTrustedCertificatesFile); certificate checks stay on. Every command line the
// server receives is kept, with whether it arrived over TLS (Transcript).

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FtpTestServer
{
public:
    static constexpr const char* kUser = "unit";
    static constexpr const char* kPassword = "s3cret!pw";

    struct Options
    {
        bool mlsd = true; // false: the server offers neither MLSD nor MLST (LIST only)
        int port = 0;     // 0: any free port
        int throttle = 0; // bytes per second the server sends at most; 0: no limit
        QString user = QString::fromLatin1(kUser);
        QString password = QString::fromLatin1(kPassword);
        bool tls = false; // AUTH TLS with a self-signed certificate for 127.0.0.1
        // A man in the middle: once a user has logged in over TLS, every later connection has its
        // AUTH refused, as if the server offered no TLS.
        bool stripTlsAfterLogin = false;
        // A plain server: record the user's confirmation of plain text for it (false: a server
        // never seen, which the program refuses until the user confirms).
        bool confirmPlain = true;
    };

    FtpTestServer();
    ~FtpTestServer();

    // Starts the server over Root(); false (with Error()) when it did not come up.
    bool Start(Options options);
    bool Start() { return Start(Options{}); }
    void Stop();
    bool IsRunning() const { return m_process.state() == QProcess::Running; }

    int Port() const { return m_port; }
    // "127.0.0.1:<port>"
    QString Server() const;
    QString Root() const { return m_root.path(); }
    QString Error() const { return m_error; }
    // Every command line received so far: "<connection> TLS|CLEAR <line>", in order.
    QStringList Transcript() const;
    // The server's certificate (PEM), once a TLS server has started.
    QString CertificateFile() const;

    // Writes `bytes` to Root()/`relativePath` (folders made as needed); the last-write time is set to
    // `modified` when given.
    bool Put(const QString& relativePath, const QByteArray& bytes, const QDateTime& modified = {});
    bool MakeFolder(const QString& relativePath);
    QByteArray Read(const QString& relativePath) const;
    bool Exists(const QString& relativePath) const;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_work; // certificate, key and transcript
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
