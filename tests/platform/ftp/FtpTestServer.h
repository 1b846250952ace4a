#pragma once
// A real FTP server for tests: Debian's pyftpdlib (run by /usr/bin/python3, since a python3 earlier
// on PATH may lack it) on 127.0.0.1 at a free port, serving a temporary folder the test fills.
// Account "unit" / "s3cret!pw" unless the options name another. The server stops with the object.

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QString>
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

    // Writes `bytes` to Root()/`relativePath` (folders made as needed); the last-write time is set to
    // `modified` when given.
    bool Put(const QString& relativePath, const QByteArray& bytes, const QDateTime& modified = {});
    bool MakeFolder(const QString& relativePath);
    QByteArray Read(const QString& relativePath) const;
    bool Exists(const QString& relativePath) const;

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
