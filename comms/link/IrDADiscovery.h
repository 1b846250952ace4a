#pragma once
// CIrDADiscovery: finds a unit in infrared range, reads its IAS attributes and opens its service.
//
// Two modes, fixed at construction from RelaySettings:
//  - infrared mode (no relay host): this system has no infrared sockets, so Discover fails;
//    IsInfraredUnavailable tells the worker why;
//  - relay mode: the same operations are asked of the relay over TCP (RelayLines.h). The control
//    connection is opened by the first Discover (on the worker, never on the user-interface thread),
//    with a time-out; opening a service hands the control connection over as the data stream and a
//    new control connection is opened. An unexpected code or a broken line closes the control
//    connection; operations then fail until the relay is connected again (ConnectRelay: the
//    connection does so when it looks for a unit, Meridane3800Connection.h) or a new discovery object
//    is made.
//
// Thread rule: used by one thread (the link worker). CloseControl and Abort may come from another
// thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <QByteArray>
#include <QString>

#include "comms/link/RelaySettings.h"

class ByteStream;
class CIrDAComms;

class CIrDADiscovery
{
public:
    struct Timing
    {
        int connectMs = 5000; // relay connection
        int readMs = 5000;    // a reply byte
    };

    CIrDADiscovery();
    explicit CIrDADiscovery(const RelaySettings& settings);
    virtual ~CIrDADiscovery();

    void SetTiming(const Timing& timing) { m_timing = timing; }

    bool IsRelayMode() const { return m_relayMode; }
    // Infrared mode on a system without infrared sockets.
    bool IsInfraredUnavailable() const { return !m_relayMode; }
    // The relay as "host:port" (relay mode).
    QString RelayAddress() const { return QStringLiteral("%1:%2").arg(m_host).arg(m_port); }

    bool Discover();
    bool IsFound() const { return m_found; }
    QString DeviceName() const { return m_deviceName; }
    std::array<std::uint8_t, 4> DeviceId() const { return m_deviceId; }

    // The opened service, or null.
    std::unique_ptr<CIrDAComms> OpenService(const QString& serviceName);
    bool QueryInt(const QString& className, const QString& attribute, int& value);
    bool QueryString(const QString& className, const QString& attribute, QString& text);

    // The relay connection: connect and read the 200 / 201 greeting.
    bool ConnectRelay();
    // One reply line and its code.
    bool ReadReplyLine(QByteArray& line, int& code);
    bool SendCommandLine(const QString& text);
    bool IsControlOpen() const;
    // A relay connection has been tried (the first discovery makes it).
    bool HasTriedConnect() const { return m_triedConnect; }
    // Closes the control connection (any thread).
    void CloseControl();
    // Closes the control connection and ends a relay connection under way; no later one is made
    // (any thread: the worker is stopping).
    void Abort();
    QString LastError() const { return m_error; }

private:
    // Reads a line and checks its code; a wrong code closes the control connection.
    bool Expect(int code, QByteArray* line = nullptr);
    bool Query(const char* command, const QString& className, const QString& attribute, int code,
               QByteArray& line);

    bool m_relayMode = false;
    std::unique_ptr<ByteStream> m_control;
    mutable std::mutex m_controlMutex; // guards the pointer against CloseControl from another thread
    QString m_host;
    int m_port = 5555;
    bool m_found = false;
    std::array<std::uint8_t, 4> m_deviceId{};
    QString m_deviceName;
    bool m_triedConnect = false;
    std::atomic<bool> m_aborted{false};
    Timing m_timing;
    QString m_error;
};
