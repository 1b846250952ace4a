#include "tests/sim/SimInstrument.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kPollMs = 5;
}

SimInstrument::SimInstrument(int fd) : m_fd(fd)
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
}

SimInstrument::~SimInstrument()
{
    Stop();
}

void SimInstrument::Expect(const QByteArray& request, const QByteArray& reply)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back({request, reply});
}

void SimInstrument::Always(const QByteArray& request, const QByteArray& reply)
{
    std::lock_guard lock(m_mutex);
    m_always.push_back({request, reply});
}

void SimInstrument::SetResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

void SimInstrument::SendUnasked(const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    // Unasked bytes carry no reply number and so no fault; they go out before later replies.
    m_outbox.push_back(bytes);
    m_outboxIndex.push_back(-1);
}

void SimInstrument::InjectFault(int replyIndex, const SimFault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.emplace(replyIndex, fault);
}

void SimInstrument::SetSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

void SimInstrument::Start()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void SimInstrument::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray SimInstrument::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

QByteArray SimInstrument::Unexpected() const
{
    std::lock_guard lock(m_mutex);
    return m_unexpected;
}

int SimInstrument::RepliesDue() const
{
    std::lock_guard lock(m_mutex);
    return m_replyCount;
}

int SimInstrument::ScriptLeft() const
{
    std::lock_guard lock(m_mutex);
    return int(m_script.size());
}

std::vector<SimFaultRecord> SimInstrument::FaultsApplied() const
{
    std::lock_guard lock(m_mutex);
    return m_applied;
}

bool SimInstrument::WaitForReceived(int count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

bool SimInstrument::WaitForScriptDone(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_script.empty() && m_outbox.empty(); });
}

void SimInstrument::queueReply(const QByteArray& reply)
{
    m_outbox.push_back(reply);
    m_outboxIndex.push_back(m_replyCount++);
}

void SimInstrument::serve()
{
    if (m_silent) {
        m_pending.clear();
        return;
    }
    if (m_responder) {
        while (!m_pending.isEmpty()) {
            std::optional<QByteArray> reply = m_responder(m_pending);
            if (!reply)
                break;
            queueReply(*reply);
        }
        return;
    }
    while (!m_pending.isEmpty()) {
        if (!m_script.empty() && m_pending.startsWith(m_script.front().request)) {
            m_pending.remove(0, m_script.front().request.size());
            queueReply(m_script.front().reply);
            m_script.pop_front();
            continue;
        }
        bool matched = false;
        for (const auto& rule : m_always) {
            if (m_pending.startsWith(rule.request)) {
                m_pending.remove(0, rule.request.size());
                queueReply(rule.reply);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        // Wait while the input may still become an expected request.
        bool couldGrow = !m_script.empty() && m_script.front().request.startsWith(m_pending);
        for (const auto& rule : m_always)
            couldGrow = couldGrow || rule.request.startsWith(m_pending);
        if (couldGrow)
            return;
        // Resynchronise one byte at a time, keeping what was dropped.
        m_unexpected.append(m_pending.at(0));
        m_pending.remove(0, 1);
    }
}

void SimInstrument::writeAll(const char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size_t(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return; // the program side has gone
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, kPollMs);
    }
}

void SimInstrument::sendReply(int index, const QByteArray& reply)
{
    std::vector<SimFault> faults;
    {
        std::lock_guard lock(m_mutex);
        auto [first, last] = m_faults.equal_range(index);
        for (auto it = first; it != last; ++it)
            faults.push_back(it->second);
    }
    auto record = [&](const SimFault& f) {
        std::lock_guard lock(m_mutex);
        m_applied.push_back({index, f.kind, f.offset});
    };
    for (const auto& f : faults) {
        if (f.kind == SimFault::Kind::Silence) {
            record(f);
            return;
        }
    }
    QByteArray chunk;
    for (int i = 0; i < reply.size(); ++i) {
        char byte = reply.at(i);
        bool dropped = false;
        for (const auto& f : faults) {
            if (f.offset == i && f.kind == SimFault::Kind::Delay) {
                writeAll(chunk.constData(), chunk.size());
                chunk.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
                record(f);
            }
            if (f.kind == SimFault::Kind::Drop && i >= f.offset && i < f.offset + f.count) {
                dropped = true;
                if (i == f.offset)
                    record(f);
            }
            if (f.kind == SimFault::Kind::Corrupt && i == f.offset) {
                byte = char(std::uint8_t(byte) ^ f.mask);
                record(f);
            }
        }
        if (!dropped)
            chunk.append(byte);
    }
    writeAll(chunk.constData(), chunk.size());
}

void SimInstrument::run()
{
    char buffer[4096];
    for (;;) {
        // Write what is due, outside the lock (a delay fault sleeps here).
        for (;;) {
            QByteArray reply;
            int index = -1;
            {
                std::lock_guard lock(m_mutex);
                if (m_stop)
                    return;
                if (m_outbox.empty())
                    break;
                reply = m_outbox.front();
                index = m_outboxIndex.front();
            }
            if (index < 0)
                writeAll(reply.constData(), reply.size());
            else
                sendReply(index, reply);
            {
                std::lock_guard lock(m_mutex);
                m_outbox.pop_front();
                m_outboxIndex.pop_front();
            }
            m_changed.notify_all();
        }

        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        if (ready <= 0)
            continue;
        if (!(p.revents & POLLIN)) {
            // The program side is closed (hang-up): wait for it to open again.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, n);
            m_pending.append(buffer, n);
            serve();
        }
        m_changed.notify_all();
    }
}
