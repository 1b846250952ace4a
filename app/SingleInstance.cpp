#include "app/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"

namespace {

QString privateRuntimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/trelvix-runtime-%1").arg(::getuid());
    Paths::EnsurePrivateFolder(dir);
    return dir;
}

QByteArray utf16Bytes(const QString& text)
{
    ByteWriter w;
    for (QChar c : text)
        w.u16(c.unicode());
    return w.data();
}

// The socket address of `path`; false when the path does not fit.
bool socketAddress(const QString& path, sockaddr_un& addr)
{
    const QByteArray bytes = QFile::encodeName(path);
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof(addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

int localSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Connects `fd` (non-blocking) to `path`: true once connected. A local connect either completes at
// once or is refused (nobody listening, or a full backlog: the caller tries again).
bool connectLocal(int fd, const QString& path)
{
    sockaddr_un addr;
    if (!socketAddress(path, addr))
        return false;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Waits up to `timeoutMs` for `events` on `fd`.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int rc;
    do
        rc = ::poll(&p, 1, timeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & events) != 0;
}

// Writes all of `bytes` within `timeoutMs` in all.
bool writeAll(int fd, const QByteArray& bytes, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || !waitFor(fd, POLLOUT, left))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

} // namespace

// One hand-over connection on the running copy's side: reads the frame as it comes, answers a
// complete one, and ends on a bad frame, on the sender's close or after kFrameTimeoutMs. Owns its
// descriptor; a child of the SingleInstance, deleted (later) when done.
class SingleInstance::Connection : public QObject
{
public:
    Connection(SingleInstance* owner, int fd) : QObject(owner), m_owner(owner), m_fd(fd)
    {
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { onReadable(); });
        // A sender that never completes its frame is dropped.
        QTimer::singleShot(kFrameTimeoutMs, this, [this] { finish(); });
    }
    ~Connection() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    void onReadable()
    {
        if (m_fd < 0)
            return;
        constexpr qsizetype kMaxFrame = 8 + kMaxNameBytes + kMaxFileNameBytes;
        char chunk[4096];
        const qsizetype room = kMaxFrame + 1 - m_buffer.size();
        const ssize_t n = ::recv(m_fd, chunk, std::size_t(std::min<qsizetype>(room, sizeof(chunk))), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            finish(); // the sender went, or the socket failed
            return;
        }
        m_buffer.append(chunk, n);
        QString fileName;
        switch (DecodeFrame(m_buffer, fileName)) {
        case FrameState::Incomplete:
            return;
        case FrameState::Bad:
            finish();
            return;
        case FrameState::Complete:
            break;
        }
        const char answer = 1;
        (void)::send(m_fd, &answer, 1, MSG_NOSIGNAL); // one byte into an empty socket buffer: never blocks
        finish();
        // Handled from the event loop, after the socket is done with: opening the file may show a
        // message box, whose own loop must not find this handler still running.
        SingleInstance* owner = m_owner;
        QMetaObject::invokeMethod(
            owner,
            [owner, fileName] {
                if (!fileName.isEmpty())
                    emit owner->fileHandedOver(fileName);
                emit owner->bringForwardRequested();
            },
            Qt::QueuedConnection);
    }

    void finish()
    {
        if (m_fd < 0)
            return;
        m_notifier->setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
        deleteLater();
    }

    SingleInstance* m_owner;
    int m_fd;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_buffer;
};

SingleInstance::SingleInstance(const QString& baseName, QObject* parent) : QObject(parent)
{
    const QString folder = privateRuntimeFolder();
    m_serverName = folder + QLatin1Char('/') + baseName + QStringLiteral(".socket");
    m_lockPath = folder + QLatin1Char('/') + baseName + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    closeServer();
    if (m_lockFd >= 0) {
        // Removed while still held: a copy that opened the file before this point finds, once it
        // holds the lock, that the file is no longer the one named, and tries again.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_lockFd);
    }
}

QString SingleInstance::DefaultBaseName()
{
    const QByteArray key = QString::number(::getuid()).toUtf8() + '|' + Profile::StorePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("trelvix-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::Claim()
{
    if (m_lockFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_lockPath);
    // The lock is the system's lock on the file (flock), which goes with the process that holds it:
    // a file left by a copy that ended without cleaning up is simply taken. Nothing is forced to the
    // disk, so a start never waits for one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd;
        do
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // held by a running copy
            return false;
        }
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            // Who holds it, in the lines an older copy reads (process id, program, host): an older
            // copy finds it held by a running program and hands over.
            const QString program = QCoreApplication::instance()
                                        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                        : QString();
            const QByteArray who = QByteArray::number(qint64(::getpid())) + '\n' +
                                   QFile::encodeName(program) + '\n' +
                                   QSysInfo::machineHostName().toLocal8Bit() + '\n';
            if (::ftruncate(fd, 0) == 0)
                (void)!::pwrite(fd, who.constData(), std::size_t(who.size()), 0);
            m_lockFd = fd;
            return true;
        }
        ::close(fd); // removed by the copy that held it as it ended: try the file now named
    }
    return false;
}

bool SingleInstance::Listen()
{
    if (IsListening())
        return true;
    sockaddr_un addr;
    if (!socketAddress(m_serverName, addr))
        return false;
    {
        const int probe = localSocket();
        if (probe < 0)
            return false;
        const bool answered = connectLocal(probe, m_serverName);
        ::close(probe);
        if (answered)
            return false; // somebody answers: not ours to remove
    }
    // Bound under a temporary name, made the user's alone, then renamed into place: the socket is
    // never reachable with wider rights.
    const QString temporary = m_serverName + QStringLiteral(".%1.new").arg(::getpid());
    sockaddr_un tempAddr;
    if (!socketAddress(temporary, tempAddr))
        return false;
    const QByteArray tempPath = QFile::encodeName(temporary);
    const QByteArray finalPath = QFile::encodeName(m_serverName);
    const int fd = localSocket();
    if (fd < 0)
        return false;
    ::unlink(tempPath.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&tempAddr), sizeof(tempAddr)) != 0) {
        ::close(fd);
        return false;
    }
    if (::chmod(tempPath.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 50) != 0 ||
        ::rename(tempPath.constData(), finalPath.constData()) != 0) {
        ::unlink(tempPath.constData());
        ::close(fd);
        return false;
    }
    m_serverFd = fd;
    m_serverNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_serverNotifier, &QSocketNotifier::activated, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::IsListening() const
{
    return m_serverFd >= 0;
}

void SingleInstance::closeServer()
{
    if (m_serverFd < 0)
        return;
    delete m_serverNotifier;
    m_serverNotifier = nullptr;
    ::close(m_serverFd);
    m_serverFd = -1;
    ::unlink(QFile::encodeName(m_serverName).constData());
}

void SingleInstance::onNewConnection()
{
    for (;;) {
        const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none left
        }
        new Connection(this, fd);
    }
}

QByteArray SingleInstance::EncodeFrame(const QString& messageName, const QString& fileName)
{
    const QByteArray name = utf16Bytes(messageName);
    const QByteArray file = utf16Bytes(fileName);
    ByteWriter w;
    w.u32(std::uint32_t(name.size()));
    w.bytes(name);
    w.u32(std::uint32_t(file.size()));
    w.bytes(file);
    return w.data();
}

SingleInstance::FrameState SingleInstance::DecodeFrame(const QByteArray& bytes, QString& fileName)
{
    ByteReader r(bytes);
    std::uint32_t nameBytes = 0;
    if (!r.tryU32(nameBytes))
        return FrameState::Incomplete;
    if (nameBytes == 0 || nameBytes > std::uint32_t(kMaxNameBytes) || nameBytes % 2 != 0)
        return FrameState::Bad;
    if (r.remaining() < nameBytes)
        return FrameState::Incomplete;
    QString name;
    for (std::uint32_t i = 0; i < nameBytes / 2; ++i)
        name.append(QChar(char16_t(r.u16())));
    if (name != RegisteredMessageName(msg::OpenFile))
        return FrameState::Bad;
    std::uint32_t fileBytes = 0;
    if (!r.tryU32(fileBytes))
        return FrameState::Incomplete;
    if (fileBytes > std::uint32_t(kMaxFileNameBytes) || fileBytes % 2 != 0)
        return FrameState::Bad;
    if (r.remaining() < fileBytes)
        return FrameState::Incomplete;
    if (r.remaining() > fileBytes)
        return FrameState::Bad; // anything after the frame
    QString file;
    for (std::uint32_t i = 0; i < fileBytes / 2; ++i)
        file.append(QChar(char16_t(r.u16())));
    if (file.contains(QChar(0)))
        return FrameState::Bad;
    fileName = file;
    return FrameState::Complete;
}

bool SingleInstance::HandOver(const QString& serverName, const QString& fileName, int tries, int pauseMs)
{
    // A name too long for the frame is not cut short: only the window is brought forward.
    const QString file = fileName.size() * 2 > kMaxFileNameBytes ? QString() : fileName;
    const QByteArray frame = EncodeFrame(RegisteredMessageName(msg::OpenFile), file);
    for (int attempt = 0; attempt <= tries; ++attempt) {
        if (attempt > 0)
            QThread::msleep(pauseMs);
        const int fd = localSocket();
        if (fd < 0)
            continue;
        if (!connectLocal(fd, serverName) || !writeAll(fd, frame, kFrameTimeoutMs)) {
            ::close(fd);
            continue;
        }
        // The running copy has taken the file when it answers.
        waitFor(fd, POLLIN, kFrameTimeoutMs);
        ::close(fd);
        return true;
    }
    return false;
}
