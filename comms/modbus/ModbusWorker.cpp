#include "comms/modbus/ModbusWorker.h"

#include "comms/modbus/ModbusFrames.h"
#include "comms/transport/ByteStream.h"

ModbusWorker::ModbusWorker(Connector connector, int exchangeTimeoutMs)
    : m_connector(std::move(connector)), m_exchangeTimeoutMs(exchangeTimeoutMs)
{
    m_thread = std::thread([this] { Run(); });
}

ModbusWorker::~ModbusWorker()
{
    Stop();
}

void ModbusWorker::Post(Job job)
{
    std::lock_guard lock(m_queueMutex);
    m_queue.emplace_back(m_epoch.load(), std::move(job));
    m_wake.notify_all();
}

bool ModbusWorker::IsBusy() const
{
    std::lock_guard lock(m_queueMutex);
    return m_running || !m_queue.empty();
}

void ModbusWorker::Drop()
{
    ++m_epoch;
    m_abortConnect = true;
    std::lock_guard lock(m_clientMutex);
    if (m_client)
        m_client->Close(); // shuts the socket down: a read waiting in the worker returns at once
}

void ModbusWorker::Stop()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_stop = true;
        m_wake.notify_all();
    }
    Drop();
    if (m_thread.joinable())
        m_thread.join();
}

void ModbusWorker::Run()
{
    for (;;) {
        std::pair<std::uint64_t, Job> next;
        {
            std::unique_lock lock(m_queueMutex);
            m_running = false;
            m_wake.wait(lock, [this] { return m_stop.load() || !m_queue.empty(); });
            if (m_queue.empty())
                break; // stopping, and every job has run
            next = std::move(m_queue.front());
            m_queue.pop_front();
            m_running = true;
        }
        Line line(*this, next.first);
        try {
            next.second(line);
        } catch (...) {
            // A job reports its own outcome; one that throws has still ended.
        }
    }
    std::lock_guard lock(m_clientMutex);
    if (m_client)
        m_client->Close();
    m_client.reset();
}

// ---- Line

bool ModbusWorker::Line::Ended() const
{
    return m_worker.IsDropped(m_epoch);
}

bool ModbusWorker::Line::IsOpen() const
{
    std::lock_guard lock(m_worker.m_clientMutex);
    return m_worker.m_client && m_worker.m_client->IsOpen();
}

void ModbusWorker::Line::Close()
{
    std::unique_ptr<ModbusClient> gone;
    {
        std::lock_guard lock(m_worker.m_clientMutex);
        gone.swap(m_worker.m_client);
    }
    if (gone)
        gone->Close();
}

bool ModbusWorker::Line::Open()
{
    if (Ended()) {
        m_error = QStringLiteral("stopped");
        return false;
    }
    if (IsOpen())
        return true;
    Close();
    m_worker.m_abortConnect = false;
    if (Ended()) { // a Drop between the test above and the reset
        m_error = QStringLiteral("stopped");
        return false;
    }
    std::unique_ptr<ByteStream> stream = m_worker.m_connector(&m_error, m_worker.m_abortConnect);
    if (!stream)
        return false;
    std::lock_guard lock(m_worker.m_clientMutex);
    if (Ended()) {
        // Dropped while connecting: the new connection goes too.
        stream->Close();
        m_error = QStringLiteral("stopped");
        return false;
    }
    m_worker.m_client = std::make_unique<ModbusClient>(std::move(stream));
    return true;
}

ModbusClient::Result
ModbusWorker::Line::Run(const std::function<ModbusClient::Result(ModbusClient&)>& exchange)
{
    if (Ended())
        return ModbusClient::Result::Lost;
    ModbusClient* client = nullptr;
    {
        std::lock_guard lock(m_worker.m_clientMutex);
        client = m_worker.m_client.get();
    }
    // Only this thread replaces or resets the client, so it stays valid through the exchange; Drop
    // only closes it.
    if (!client || !client->IsOpen())
        return ModbusClient::Result::Lost;
    const ModbusClient::Result r = exchange(*client);
    if (r == ModbusClient::Result::Lost || r == ModbusClient::Result::TimedOut)
        Close(); // a lost or silent unit: the next job connects anew
    return Ended() ? ModbusClient::Result::Lost : r;
}

ModbusClient::Result ModbusWorker::Line::Read(int start, int count, QByteArray& bytes)
{
    const int timeout = m_worker.m_exchangeTimeoutMs;
    return Run([&](ModbusClient& c) { return c.ReadBytes(start, count, timeout, bytes); });
}

ModbusClient::Result ModbusWorker::Line::Write(int start, const QByteArray& bytes)
{
    const int timeout = m_worker.m_exchangeTimeoutMs;
    return Run([&](ModbusClient& c) { return c.WriteBytes(start, bytes, timeout); });
}

ModbusClient::Result ModbusWorker::Line::Exchange(const QByteArray& request, QByteArray& reply)
{
    const int timeout = m_worker.m_exchangeTimeoutMs;
    return Run([&](ModbusClient& c) { return c.Exchange(request, timeout, reply, false); });
}
