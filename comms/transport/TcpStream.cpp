#include "comms/transport/TcpStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>

#include "comms/transport/HostResolver.h"

namespace {

QString errnoText(const char* what, int err)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(err)));
}

// A non-blocking connect to one address, waited for up to `timeoutMs` in slices that test `abort`.
// The socket, or -1.
int connectOne(const addrinfo* ai, int timeoutMs, const std::atomic<bool>* abort, QString& error)
{
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) {
        error = errnoText("socket", errno);
        return -1;
    }
    if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errnoText("connect", errno);
            ::close(fd);
            return -1;
        }
        const QDeadlineTimer deadline(timeoutMs);
        int r = 0;
        for (;;) {
            if (abort && abort->load()) {
                error = QStringLiteral("connect: stopped");
                ::close(fd);
                return -1;
            }
            const int left = int(deadline.remainingTime());
            if (left <= 0)
                break;
            pollfd p{fd, POLLOUT, 0};
            r = ::poll(&p, 1, std::min(left, hostresolver::kSliceMs));
            if (r < 0 && errno == EINTR)
                continue;
            if (r != 0)
                break;
        }
        int soError = 0;
        socklen_t len = sizeof soError;
        if (r <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) {
            error = r == 0 ? QStringLiteral("connect: timed out")
                           : errnoText("connect", soError ? soError : errno);
            ::close(fd);
            return -1;
        }
    }
    // Back to blocking mode: reads wait with poll, writes block until the bytes are taken.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

TcpStream::TcpStream(int fd) : m_fd(fd)
{
    if (m_fd < 0)
        m_closed = true;
}

TcpStream::~TcpStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<TcpStream> TcpStream::Connect(const QString& host, int port, int timeoutMs, QString* error,
                                              const std::atomic<bool>* abort)
{
    QString why;
    const hostresolver::AddressList list = hostresolver::Resolve(host, port, kResolveLimitMs, abort, &why);
    if (!list) {
        if (error)
            *error = why;
        return nullptr;
    }
    const QDeadlineTimer deadline(timeoutMs);
    int fd = -1;
    for (const addrinfo* ai = list.get(); ai && fd < 0; ai = ai->ai_next) {
        const int left = int(deadline.remainingTime());
        if (left <= 0) {
            why = QStringLiteral("connect: timed out");
            break;
        }
        fd = connectOne(ai, left, abort, why);
        if (abort && abort->load())
            break;
    }
    if (fd < 0) {
        if (error)
            *error = why;
        return nullptr;
    }
    return std::make_unique<TcpStream>(fd);
}

void TcpStream::fail(const QString& why)
{
    m_error = why;
    m_failed = true;
}

QString TcpStream::ErrorText() const
{
    return m_error;
}

bool TcpStream::Write(const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (m_closed) {
            fail(QStringLiteral("closed"));
            return false;
        }
        const ssize_t n =
            ::send(m_fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errnoText("send", errno));
            return false;
        }
        sent += n;
    }
    return true;
}

QByteArray TcpStream::Read(int maxBytes, int timeoutMs)
{
    if (m_closed || maxBytes <= 0)
        return {};
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        fail(errnoText("poll", errno));
        return {};
    }
    if (r == 0 || m_closed)
        return {};
    QByteArray buffer(maxBytes, Qt::Uninitialized);
    const ssize_t n = ::recv(m_fd, buffer.data(), std::size_t(maxBytes), 0);
    if (n < 0) {
        if (errno != EINTR && errno != EAGAIN)
            fail(errnoText("recv", errno));
        return {};
    }
    if (n == 0) {
        fail(QStringLiteral("connection closed by the peer"));
        return {};
    }
    buffer.resize(n);
    return buffer;
}

void TcpStream::Purge()
{
    char scratch[512];
    while (!m_closed) {
        const ssize_t n = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n <= 0)
            break;
    }
}

void TcpStream::Close()
{
    if (m_closed.exchange(true))
        return;
    // Shutting down (not closing) wakes a read blocked in another thread; the descriptor stays
    // valid until the destructor, so that thread never meets a reused number.
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}
