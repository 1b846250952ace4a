/*
 * Wraps a POSIX file descriptor for tests: Write pushes all the bytes, and Read waits with poll.
 * ReadExactly and Purge are built on Read. Errors other than EINTR or EAGAIN set a failed flag and
 * a message built from strerror. After Close the descriptor is -1, so later calls return false or
 * empty, and only owned descriptors are closed.
 */
#include "tests/sim/FdStream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

FdStream::FdStream(int fd, bool owned) : m_fd(fd), m_owned(owned) {}

FdStream::~FdStream()
{
    Close();
}

void FdStream::fail(const char* what)
{
    m_failed = true;
    // Must run straight after the failing call, before errno can change.
    m_error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool FdStream::Write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            // After EINTR or EAGAIN it waits up to 100 ms for writability and then retries, with
            // no cap on the number of tries.
            if (errno == EINTR || errno == EAGAIN) {
                pollfd p{m_fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            fail("write");
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray FdStream::Read(int maxBytes, int timeoutMs)
{
    if (m_fd < 0 || maxBytes <= 0)
        return {};
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    // POLLHUP and POLLERR are accepted too, so the read can report end-of-file or the error.
    if (ready <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
        return {};
    QByteArray out(maxBytes, '\0');
    const ssize_t n = ::read(m_fd, out.data(), size_t(maxBytes));
    if (n < 0) {
        if (errno != EAGAIN && errno != EINTR)
            fail("read");
        return {};
    }
    // A read of 0 bytes at end-of-file returns empty, the same as a timeout.
    out.truncate(n);
    return out;
}

QByteArray FdStream::ReadExactly(int count, int timeoutMs)
{
    QByteArray out;
    // Each Read may wait the full timeout, and the loop stops short at the first empty read.
    while (out.size() < count) {
        const QByteArray part = Read(count - int(out.size()), timeoutMs);
        if (part.isEmpty())
            break;
        out += part;
    }
    return out;
}

void FdStream::Purge()
{
    // A zero timeout ends the drain as soon as nothing is pending.
    while (!Read(4096, 0).isEmpty()) {
    }
}

void FdStream::Close()
{
    if (m_owned && m_fd >= 0)
        ::close(m_fd);
    // Resetting the descriptor makes a second Close, or the destructor after Close, do nothing.
    m_fd = -1;
}
