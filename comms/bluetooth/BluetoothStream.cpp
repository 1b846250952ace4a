#include "comms/bluetooth/BluetoothStream.h"

#include <chrono>

#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QEventLoop>
#include <QTimer>

#include "comms/bluetooth/BluetoothThread.h"

BluetoothStream::~BluetoothStream()
{
    Close();
    QBluetoothSocket* socket = m_socket;
    bluetooth::Run([socket] { delete socket; });
}

std::unique_ptr<BluetoothStream> BluetoothStream::Connect(const QBluetoothAddress& address, int timeoutMs,
                                                          QString* error, const bluetooth::LoopAbort* abort)
{
    std::unique_ptr<BluetoothStream> s(new BluetoothStream);
    BluetoothStream* self = s.get();
    bool connected = false;
    bluetooth::Run([&] {
        auto* socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, bluetooth::Context());
        self->m_socket = socket;
        QObject::connect(socket, &QBluetoothSocket::readyRead, socket, [self, socket] {
            const QByteArray bytes = socket->readAll();
            std::lock_guard lock(self->m_mutex);
            self->m_buffer += bytes;
            self->m_arrived.notify_all();
        });
        QObject::connect(socket, &QBluetoothSocket::disconnected, socket, [self] {
            std::lock_guard lock(self->m_mutex);
            self->m_failed = true;
            self->m_error = QStringLiteral("the unit closed the connection");
            self->m_arrived.notify_all();
        });
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QBluetoothSocket::connected, &loop, [&] {
            connected = true;
            loop.quit();
        });
        QObject::connect(socket, &QBluetoothSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket->connectToService(address, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
        timer.start(timeoutMs);
        if (abort)
            abort->Exec(loop);
        else
            loop.exec();
        if (!connected && error)
            *error = socket->errorString();
    });
    if (!connected)
        return nullptr;
    return s;
}

bool BluetoothStream::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return !m_closed;
}

bool BluetoothStream::HasFailed() const
{
    std::lock_guard lock(m_mutex);
    return m_failed;
}

QString BluetoothStream::ErrorText() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

bool BluetoothStream::Write(const QByteArray& bytes)
{
    if (!IsOpen())
        return false;
    qint64 written = -1;
    QBluetoothSocket* socket = m_socket;
    bluetooth::Run([&] { written = socket->write(bytes); });
    return written == bytes.size();
}

QByteArray BluetoothStream::Read(int maxBytes, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                       [this] { return !m_buffer.isEmpty() || m_closed || m_failed; });
    if (m_closed)
        return {};
    const QByteArray out = m_buffer.left(maxBytes);
    m_buffer.remove(0, out.size());
    return out;
}

void BluetoothStream::Purge()
{
    std::lock_guard lock(m_mutex);
    m_buffer.clear();
}

void BluetoothStream::Close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        m_arrived.notify_all();
    }
    QBluetoothSocket* socket = m_socket;
    if (socket)
        QMetaObject::invokeMethod(
            socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
}
