/*
 * Runs a fake relay over loopback TCP. The constructor binds, listens and starts an acceptor
 * thread, which polls the listening socket and starts one serve thread for each accepted
 * connection. Each serve thread greets the host, then loops: it sends a ready line, reads one
 * command and answers it from the unit, name and id that SetUnit stored, copying them under the
 * mutex each time. Faults queued by InjectFault are removed as replies use them. Stop sets the
 * flag that every poll loop checks, then joins all threads and closes the listening socket.
 */
#include "tests/sim/SimRelay.h"

#include <algorithm>
#include <cerrno>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/sim/SimLinkUnit.h"

namespace {

// Poll timeout in milliseconds; it bounds how long a reader or the acceptor takes to notice
// m_stop.
constexpr int kPollMs = 20;

// Loops because send may write only part of the buffer, and gives up quietly on error;
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
void sendText(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

void sendLine(int fd, const QByteArray& line)
{
    sendText(fd, line + "\r\n");
}

// One line from the host (CR LF stripped); false when the host went or the relay stops.
bool readLine(int fd, QByteArray& line, const std::atomic<bool>& stop)
{
    line.clear();
    for (;;) {
        if (stop)
            return false;
        pollfd p{fd, POLLIN, 0};
        // A timeout or EINTR falls through to continue, so the stop flag is checked again at least
        // every kPollMs.
        const int r = ::poll(&p, 1, kPollMs);
        if (r < 0 && errno != EINTR)
            return false;
        if (r <= 0)
            continue;
        char c = 0;
        // Reads one byte at a time, so no bytes after the line leave the socket; after "open" the
        // unit reads the same fd. recv returns 0 once the host closes.
        if (::recv(fd, &c, 1, 0) != 1)
            return false;
        if (c == '\n')
            return true;
        // Drops a CR anywhere in the line, not only before the LF.
        if (c != '\r')
            line += c;
    }
}

} // namespace

SimRelay::SimRelay(int port)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With port 0 the system picks a fresh port, so address reuse is only set for an explicit
    // port.
    if (m_listen >= 0 && port != 0) {
        // The port of a relay stopped a moment ago may still hold its closed connections.
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(std::uint16_t(port)); // 0: a free port
    socklen_t len = sizeof a;
    // If any step fails, m_listen ends at -1, IsListening reports false, m_port stays 0 and no
    // acceptor starts.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    // getsockname gives back the port actually bound, so a request for port 0 still yields a
    // usable Port().
    m_port = ntohs(a.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

SimRelay::~SimRelay()
{
    Stop();
}

void SimRelay::Stop()
{
    m_stop = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    // Joins outside the lock, because serve threads take m_mutex; the acceptor is already joined,
    // so no thread is added after the swap.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        threads.swap(m_connections);
    }
    for (auto& t : threads)
        t.join();
    // A second Stop, such as the one from the destructor, finds nothing to join and nothing to
    // close.
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
}

void SimRelay::SetUnit(SimLinkUnit* unit, const QString& name, std::array<std::uint8_t, 4> id)
{
    std::lock_guard lock(m_mutex);
    m_unit = unit;
    m_name = name;
    m_id = id;
}

void SimRelay::InjectFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

bool SimRelay::takeFault(Fault fault)
{
    std::lock_guard lock(m_mutex);
    // Only the first matching entry is removed, so a fault injected twice affects two replies.
    const auto it = std::find(m_faults.begin(), m_faults.end(), fault);
    if (it == m_faults.end())
        return false;
    m_faults.erase(it);
    return true;
}

int SimRelay::Connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionCount;
}

int SimRelay::DiscoverCount() const
{
    std::lock_guard lock(m_mutex);
    return m_discovers;
}

QByteArray SimRelay::LastServiceName() const
{
    std::lock_guard lock(m_mutex);
    return m_service;
}

std::vector<QByteArray> SimRelay::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void SimRelay::acceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The lock keeps this push and Stop's swap from overlapping.
        std::lock_guard lock(m_mutex);
        ++m_connectionCount;
        m_connections.emplace_back([this, fd] { serve(fd); });
    }
}

void SimRelay::serve(int fd)
{
    sendLine(fd, takeFault(Fault::WrongGreeting) ? "500 Not a relay" : "200 Trelvix test relay");
    sendLine(fd, "201 Ready for commands");
    QByteArray command, a, b;
    for (;;) {
        // Silence reads and drops lines until the host leaves or the relay stops, and sends no
        // reply.
        if (takeFault(Fault::Silence)) {
            while (readLine(fd, command, m_stop)) {
            }
            break;
        }
        sendLine(fd, takeFault(Fault::WrongReady) ? "300 Busy" : "100 Ready");
        if (!readLine(fd, command, m_stop))
            break;
        SimLinkUnit* unit;
        QString name;
        std::array<std::uint8_t, 4> id;
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(command);
            unit = m_unit;
            name = m_name;
            id = m_id;
        }
        if (command == "discover") {
            {
                std::lock_guard lock(m_mutex);
                ++m_discovers;
            }
            // At most one of these faults is taken per discover; the later ones stay queued. They
            // apply even when no unit is set.
            if (takeFault(Fault::WrongDiscover)) {
                sendLine(fd, "299 Confused");
                continue;
            }
            if (takeFault(Fault::OverlongLine)) {
                sendLine(fd, "211 " + QByteArray(600, 'x'));
                continue;
            }
            if (takeFault(Fault::CloseMidLine)) {
                sendText(fd, "211 Dev");
                // "211 Dev" goes without CR LF, and the break then closes the socket in the middle
                // of the line.
                break;
            }
            if (!unit) {
                sendLine(fd, "210 No device");
                continue;
            }
            if (takeFault(Fault::Backspaces))
                sendLine(fd, "21\b\b211 Device found"); // reads "211 Device found"
            else
                sendLine(fd, "211 Device found");
            sendLine(fd, "211 Name: " + name.toLatin1());
            sendLine(fd, QByteArray("211 Address: ") + QByteArray::number(id[0]) + '.' +
                             QByteArray::number(id[1]) + '.' + QByteArray::number(id[2]) + '.' +
                             QByteArray::number(id[3]));
        } else if (command == "queryint" || command == "querystr") {
            sendLine(fd, "110 Class?");
            if (!readLine(fd, a, m_stop))
                break;
            sendLine(fd, "120 Attribute?");
            if (!readLine(fd, b, m_stop))
                break;
            if (!unit) {
                sendLine(fd, "410 No device");
            } else if (command == "queryint" && a == "Communications" && b == "Version") {
                sendLine(fd, "220 Value: " + QByteArray::number(unit->ProtocolVersion()));
            } else if (command == "querystr" && a == "Device" && b == "SerialNumber") {
                sendLine(fd, "230 Value: " + unit->SerialText().toLatin1());
            } else {
                sendLine(fd, "420 No such attribute");
            }
        } else if (command == "open") {
            sendLine(fd, "110 Service?");
            if (!readLine(fd, a, m_stop))
                break;
            {
                std::lock_guard lock(m_mutex);
                // The service name is recorded before any refusal, so LastServiceName also shows
                // refused opens.
                m_service = a;
            }
            // Because of the short-circuit, RefuseOpen is only used up when a unit is set.
            if (!unit || takeFault(Fault::RefuseOpen)) {
                sendLine(fd, "440 Cannot open");
                continue;
            }
            sendLine(fd, "240 Opened");
            // Returns without closing, because the unit now owns fd.
            unit->Serve(fd, m_stop); // closes fd
            return;
        } else {
            sendLine(fd, "500 Unknown command");
        }
    }
    ::close(fd);
}
