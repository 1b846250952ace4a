#include "app/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"

namespace {

constexpr const char* kBufferProperty = "handOverBuffer";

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

} // namespace

SingleInstance::SingleInstance(const QString& baseName, QObject* parent) : QObject(parent)
{
    const QString folder = privateRuntimeFolder();
    m_serverName = folder + QLatin1Char('/') + baseName + QStringLiteral(".socket");
    m_lockPath = folder + QLatin1Char('/') + baseName + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::DefaultBaseName()
{
    const QByteArray key = QString::number(::getuid()).toUtf8() + '|' + Profile::StorePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("trelvix-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool SingleInstance::Claim()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    m_lock->setStaleLockTime(0); // only a lock of a copy that is no longer running is stale
    return m_lock->tryLock(0);
}

bool SingleInstance::Listen()
{
    if (IsListening())
        return true;
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(kTryPauseMs)) {
            probe.abort();
            return false; // somebody answers: not ours to remove
        }
    }
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(m_serverName)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

bool SingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // A sender that never completes its frame is dropped.
        QTimer::singleShot(kFrameTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void SingleInstance::onReadyRead(QLocalSocket* socket)
{
    QByteArray buffer = socket->property(kBufferProperty).toByteArray();
    constexpr qsizetype kMaxFrame = 8 + kMaxNameBytes + kMaxFileNameBytes;
    buffer.append(socket->read(kMaxFrame + 1 - buffer.size()));
    QString fileName;
    switch (DecodeFrame(buffer, fileName)) {
    case FrameState::Incomplete:
        socket->setProperty(kBufferProperty, buffer);
        return;
    case FrameState::Bad:
        socket->abort();
        return;
    case FrameState::Complete:
        break;
    }
    socket->setProperty(kBufferProperty, QByteArray());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(QByteArray(1, '\1'));
    socket->flush();
    socket->disconnectFromServer();
    // Handled from the event loop, after the socket is done with: opening the file may show a
    // message box, whose own loop must not find this handler still using the socket.
    QMetaObject::invokeMethod(
        this,
        [this, fileName] {
            if (!fileName.isEmpty())
                emit fileHandedOver(fileName);
            emit bringForwardRequested();
        },
        Qt::QueuedConnection);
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
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (!socket.waitForConnected(pauseMs))
            continue;
        socket.write(frame);
        if (!socket.waitForBytesWritten(kFrameTimeoutMs))
            continue;
        // The running copy has taken the file when it answers.
        socket.waitForReadyRead(kFrameTimeoutMs);
        socket.abort();
        return true;
    }
    return false;
}
