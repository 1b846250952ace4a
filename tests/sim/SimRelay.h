#pragma once
// A fake infrared relay on 127.0.0.1 at a free port: the relay's line protocol (RelayLines.h) over
// TCP, with at most one unit "in range". "open" hands the connection to the unit (SimLinkUnit::Serve)
// after the 240 line. Each connection has a thread of its own.
//
// Its replies: greeting "200 Trelvix test relay" and "201 Ready for commands"; "100 Ready" before
// each command; discover: "210 No device" or "211 Device found", "211 Name: <name>",
// "211 Address: a.b.c.d"; queryint: "110 Class?", "120 Attribute?", "220 Value: <n>" (an unknown
// attribute: "420 No such attribute"); querystr the same with "230 Value: <text>"; open: "110
// Service?", then "240 Opened" (or a refusal).
//
// Faults, each used once, on the next line of its kind: a wrong code, backspaces inside a line (the
// line still reads right), an over-long line, the connection closed in the middle of a line, or
// silence (the relay says nothing more on that connection).
//
// Thread rule: every public call may come from the test's thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>

class SimLinkUnit;

class SimRelay
{
public:
    enum class Fault
    {
        WrongGreeting,
        WrongReady,
        WrongDiscover,
        RefuseOpen,
        Backspaces,   // on the next discover reply
        OverlongLine, // on the next discover reply
        CloseMidLine, // on the next discover reply
        Silence       // from the next command on
    };

    // Listens on 127.0.0.1 at `port`, or at a free port when it is 0.
    explicit SimRelay(int port = 0);
    ~SimRelay();
    SimRelay(const SimRelay&) = delete;
    SimRelay& operator=(const SimRelay&) = delete;

    bool IsListening() const { return m_listen >= 0; }
    int Port() const { return m_port; }

    // The unit in range (null: none), its infrared name and device id. Not owned.
    void SetUnit(SimLinkUnit* unit, const QString& name = QStringLiteral("Corvelle"),
                 std::array<std::uint8_t, 4> id = {10, 20, 30, 40});
    void InjectFault(Fault fault);

    int Connections() const;
    int DiscoverCount() const;
    QByteArray LastServiceName() const;
    // Every command line received, in order.
    std::vector<QByteArray> Lines() const;

    void Stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool takeFault(Fault fault);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::vector<int> m_openFds;
    SimLinkUnit* m_unit = nullptr;
    QString m_name;
    std::array<std::uint8_t, 4> m_id{};
    std::deque<Fault> m_faults;
    int m_connectionCount = 0;
    int m_discovers = 0;
    QByteArray m_service;
    std::vector<QByteArray> m_lines;
};
