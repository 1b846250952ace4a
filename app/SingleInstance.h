#pragma once
// One running copy per user and profile.
//
// The first copy holds a lock on a file (in place of the named event) for its whole life and, once its main
// window exists, listens on a local socket (in place of the window class a second copy looks for).
// A second copy finds the lock held and hands its first file name to the running copy over the socket,
// trying 20 times 100 ms apart; with nobody answering it ends silently.
//
// The hand-over is one frame, little-endian:
//   offset 0  u32  n = byte count of the message name (even, at most kMaxNameBytes)
//   offset 4  n bytes  the registered message's name, UTF-16 ("Open File")
//   then      u32  m = byte count of the file name (even, at most kMaxFileNameBytes; 0 = no file)
//   then      m bytes  the file name, UTF-16, no terminating zero
// The name travels as text because registered-message numbers are only fixed within one process.
// The running copy answers one byte (1), then opens the file and brings its window forward from its
// event loop; a frame that breaks any rule above, or one not complete within kFrameTimeoutMs, is
// dropped without effect.
//
// Both the lock and the socket live in the user's private runtime folder under a name made from the
// user id and the profile's location, so copies with different profiles do not meet. The socket is a
// POSIX local (AF_UNIX) stream socket watched by the event loop, readable and writable by the user
// alone (the file is made 0600 under a temporary name, then renamed into place); no Qt Network, which
// the program otherwise loads only with the Bluetooth module.
// Thread rule: user-interface thread.

#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTries = 20; // tries after the first, as the window search did
    static constexpr int kTryPauseMs = 100;
    static constexpr int kMaxNameBytes = 64;
    static constexpr int kMaxFileNameBytes = 2 * 4096;
    static constexpr int kFrameTimeoutMs = 5000;

    explicit SingleInstance(const QString& baseName = DefaultBaseName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "trelvix-<uid>-<hash of the profile's location>".
    static QString DefaultBaseName();
    QString ServerName() const { return m_serverName; }
    QString LockPath() const { return m_lockPath; }

    // Takes the lock; true when this is the first copy. A lock file left by a copy that is no longer
    // running is taken over (the lock itself goes with its process).
    bool Claim();
    // Starts listening (after the main window exists). A socket left behind that nobody answers is
    // removed first. False when another copy already answers on it or listening fails.
    bool Listen();
    bool IsListening() const;

    // Second start: hands `fileName` (empty = none) to the running copy. True when a running copy
    // answered; false after kConnectTries + 1 tries found nobody.
    static bool HandOver(const QString& serverName, const QString& fileName, int tries = kConnectTries,
                         int pauseMs = kTryPauseMs);

    static QByteArray EncodeFrame(const QString& messageName, const QString& fileName);
    enum class FrameState
    {
        Incomplete,
        Bad,
        Complete
    };
    // Checks `bytes` as a hand-over frame; on Complete `fileName` is set.
    static FrameState DecodeFrame(const QByteArray& bytes, QString& fileName);

signals:
    // A second start handed over a file (already made absolute by the sender). Queued: emitted from the
    // event loop after the hand-over connection is answered.
    void fileHandedOver(const QString& path);
    // A second start asked for the running window to come forward.
    void bringForwardRequested();

private:
    class Connection;
    void onNewConnection();
    void closeServer();

    QString m_serverName;
    QString m_lockPath;
    int m_lockFd = -1; // the lock file, held (flock) while open
    int m_serverFd = -1;
    QSocketNotifier* m_serverNotifier = nullptr;
};
