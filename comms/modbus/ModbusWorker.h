#pragma once
// The thread on which the 5300's Modbus TCP exchanges run, so that a gateway with no unit in front of
// it, a unit that never answers or a connect that goes unanswered never holds the user-interface
// thread. The comms object (CModbusComms) posts jobs; the worker runs them one at a time, in order,
// each with a Line that opens the connection when asked and runs bounded exchanges over it. Jobs
// report back by posting to the comms object; the worker itself touches no window.
//
// Stopping and dropping: Drop closes the connection at once (a running exchange ends as lost within
// milliseconds), ends a running connect or name lookup, and marks every job posted before it as
// dropped: a dropped job still runs, so that whoever waits on it hears its end, but each exchange it
// asks for fails at once as lost without touching the wire. Stop drops, lets the dropped jobs run and
// joins the thread: it returns within about 50 ms whatever the peer does.
//
// Threads: Post, Drop, Stop and IsBusy run on the user-interface thread; the jobs and their Line on
// the worker. The connection is owned by the worker; Drop reaches it under the worker's small lock,
// only to close it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QString>

#include "comms/modbus/ModbusClient.h"

class ByteStream;

class ModbusWorker
{
public:
    // Opens the stream to the unit, on the worker thread; null with the reason in `error` when it
    // cannot. It gives up promptly once `abort` is set.
    using Connector =
        std::function<std::unique_ptr<ByteStream>(QString* error, const std::atomic<bool>& abort)>;

    // What a job may do, on the worker thread.
    class Line
    {
    public:
        // Connects when there is no connection; false (Error() says why) when it cannot.
        bool Open();
        bool IsOpen() const;
        void Close();
        ModbusClient::Result Read(int start, int count, QByteArray& bytes);
        ModbusClient::Result Write(int start, const QByteArray& bytes);
        // A raw frame; its reply as it came.
        ModbusClient::Result Exchange(const QByteArray& request, QByteArray& reply);
        // True once the job has been dropped or cancelled: it should end without further exchanges.
        bool Ended() const;
        QString Error() const { return m_error; }

    private:
        friend class ModbusWorker;
        Line(ModbusWorker& worker, std::uint64_t epoch) : m_worker(worker), m_epoch(epoch) {}
        ModbusClient::Result Run(const std::function<ModbusClient::Result(ModbusClient&)>& exchange);
        ModbusWorker& m_worker;
        std::uint64_t m_epoch;
        QString m_error;
    };
    using Job = std::function<void(Line&)>;

    ModbusWorker(Connector connector, int exchangeTimeoutMs);
    ~ModbusWorker();
    ModbusWorker(const ModbusWorker&) = delete;
    ModbusWorker& operator=(const ModbusWorker&) = delete;

    // Queues `job` behind the jobs posted before it.
    void Post(Job job);
    // Closes the connection, ends a connect under way and drops every job posted so far.
    void Drop();
    // Drop, then waits for the thread to end.
    void Stop();
    // A job is queued or running.
    bool IsBusy() const;

private:
    void Run();
    bool IsDropped(std::uint64_t epoch) const { return epoch != m_epoch.load() || m_stop.load(); }

    Connector m_connector;
    const int m_exchangeTimeoutMs;

    mutable std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<std::pair<std::uint64_t, Job>> m_queue; // each job with the epoch it was posted in
    bool m_running = false;

    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_epoch{0}; // raised by every Drop
    std::atomic<bool> m_abortConnect{false};

    // The connection: replaced by the worker, closed by Drop (under the lock).
    std::mutex m_clientMutex;
    std::unique_ptr<ModbusClient> m_client;

    std::thread m_thread;
};
