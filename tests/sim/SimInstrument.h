#pragma once
// A simulated instrument on the master end of a pseudo-terminal (or any descriptor): it reads what
// the program sends, answers from a script, and can spoil its answers on purpose.
//
// How requests are answered, first rule that applies:
//   1. a responder function (protocol simulations with state: it consumes what it understands from
//      the pending input and returns the reply, or nothing to wait for more bytes);
//   2. the next scripted exchange (Expect): when the pending input begins with its request, the
//      request is consumed and its reply sent; a pending input that can no longer become that
//      request is recorded as unexpected and dropped;
//   3. a standing rule (Always): whenever its request arrives (polls, keep-alives).
// Replies are numbered from 0 in the order they are due. A fault attached to a reply number spoils
// that reply: bytes dropped, bytes corrupted (XOR), a pause before a byte, or silence (the reply is
// not sent at all). SetSilent makes the unit answer nothing (out of range, switched off).
//
// Thread rule: the instrument runs its own thread from Start until Stop or destruction; every
// public call may be made from the test's thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

struct SimFault
{
    enum class Kind
    {
        Drop,
        Corrupt,
        Delay,
        Silence
    };
    Kind kind = Kind::Drop;
    int offset = 0;        // first byte of the reply affected
    int count = 1;         // Drop: bytes dropped from `offset`
    std::uint8_t mask = 0; // Corrupt: XOR mask applied to the byte at `offset`
    int delayMs = 0;       // Delay: pause before the byte at `offset` is sent

    static SimFault drop(int offset, int count = 1) { return {Kind::Drop, offset, count, 0, 0}; }
    static SimFault corrupt(int offset, std::uint8_t mask = 0xFF)
    {
        return {Kind::Corrupt, offset, 1, mask, 0};
    }
    static SimFault delay(int offset, int delayMs) { return {Kind::Delay, offset, 0, 0, delayMs}; }
    static SimFault silence() { return {Kind::Silence, 0, 0, 0, 0}; }
};

// What a fault did, for tests to check.
struct SimFaultRecord
{
    int replyIndex = 0;
    SimFault::Kind kind = SimFault::Kind::Drop;
    int offset = 0;
};

class SimInstrument
{
public:
    using Responder = std::function<std::optional<QByteArray>(QByteArray& pending)>;

    // `fd` is not owned (the PtyPair keeps it).
    explicit SimInstrument(int fd);
    ~SimInstrument();
    SimInstrument(const SimInstrument&) = delete;
    SimInstrument& operator=(const SimInstrument&) = delete;

    void Expect(const QByteArray& request, const QByteArray& reply);
    void Always(const QByteArray& request, const QByteArray& reply);
    void SetResponder(Responder responder);
    // Sends bytes unasked (a unit that announces itself).
    void SendUnasked(const QByteArray& bytes);

    void InjectFault(int replyIndex, const SimFault& fault);
    void SetSilent(bool silent);

    void Start();
    void Stop();

    // Everything received so far, and what could not be matched.
    QByteArray Received() const;
    QByteArray Unexpected() const;
    int RepliesDue() const;
    int ScriptLeft() const;
    std::vector<SimFaultRecord> FaultsApplied() const;

    // Waits (up to timeoutMs, as a guard against a hung test) until `count` bytes were received, or
    // until the script is used up. True when the condition was met.
    bool WaitForReceived(int count, int timeoutMs = 5000) const;
    bool WaitForScriptDone(int timeoutMs = 5000) const;

private:
    struct Exchange
    {
        QByteArray request;
        QByteArray reply;
    };

    void run();
    void serve();                             // under the lock: answers what the pending input allows
    void queueReply(const QByteArray& reply); // under the lock
    void sendReply(int index, const QByteArray& reply);
    void writeAll(const char* data, qsizetype size);

    int m_fd;
    std::thread m_thread;
    bool m_stop = false;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    QByteArray m_received;
    QByteArray m_pending;
    QByteArray m_unexpected;
    std::deque<Exchange> m_script;
    std::vector<Exchange> m_always;
    Responder m_responder;
    std::multimap<int, SimFault> m_faults;
    std::vector<SimFaultRecord> m_applied;
    std::deque<QByteArray> m_outbox; // replies decided, waiting to be written by the thread
    std::deque<int> m_outboxIndex;   // their reply numbers (-1: sent unasked)
    int m_replyCount = 0;
    bool m_silent = false;
};
