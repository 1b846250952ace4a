#pragma once
// A simulated 5300 behind a real Modbus TCP server (libmodbus) on 127.0.0.1 at a free port, served on
// its own thread: 8192 holding registers, one byte of the parameter image in each register's low byte.
// Faults, chosen per request: silence (no reply), an exception reply, a dropped connection.
//
// Thread rule: the server thread answers requests; the test reads and changes the registers and the
// fault rule through the methods here, which lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>

class SimModbusServer
{
public:
    enum class Fault
    {
        None,
        Silence,
        Exception, // exception code 2 (illegal data address) unless exceptionCode says otherwise
        Drop
    };
    struct Request
    {
        int function = 0;
        int address = 0;
        int count = 0;
    };
    using FaultRule = std::function<Fault(const Request&)>;

    // Listens on 127.0.0.1 at `port`, or at a free port when it is 0 (Port() answers 0 when the
    // listening failed).
    explicit SimModbusServer(int port = 0);
    ~SimModbusServer();
    SimModbusServer(const SimModbusServer&) = delete;
    SimModbusServer& operator=(const SimModbusServer&) = delete;

    bool IsRunning() const { return m_port > 0; }
    int Port() const { return m_port; }

    // The 8192 register low bytes.
    QByteArray Image() const;
    void SetImage(const QByteArray& image);
    int Register(int address) const;
    void SetRegister(int address, int value);
    // Writes the 5300's identity: device code, serial, firmware in hundredths, 15-character build date.
    void SetIdentity(int deviceCode, int serial, int firmware, const char* buildDate);

    void SetFaultRule(FaultRule rule);
    void SetExceptionCode(int code) { m_exceptionCode = code; }
    // Every request answered or faulted, in order.
    std::vector<Request> Requests() const;
    void ClearRequests();
    // Writes (function 16) as (first register, values' low bytes).
    std::vector<std::pair<int, QByteArray>> Writes() const;
    int Connections() const { return m_connections.load(); }

private:
    void Serve();

    void* m_ctx = nullptr;     // modbus_t
    void* m_mapping = nullptr; // modbus_mapping_t
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_exceptionCode{2};
    mutable std::mutex m_lock;
    FaultRule m_rule;
    std::vector<Request> m_requests;
    std::vector<std::pair<int, QByteArray>> m_writes;
    std::thread m_thread;
};
