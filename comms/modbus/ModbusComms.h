#pragma once
// CModbusComms: the comms object of the 5300 (device type 4), reached over Modbus TCP at
// "Communications"/"Modbus Host" and "Modbus Port" (502): the unit itself or a Modbus TCP gateway in
// front of its infrared port. Register n holds byte n of the unit's 8192-byte parameter image in its
// low byte; the unit id is 0. Only functions 3 (read holding registers) and 16 (write multiple
// registers) are used.
//
// Every exchange runs on the link's worker thread (ModbusWorker.h); the bar hands it one job at a time
// and takes the results as they are posted back, so the user-interface thread never waits on the
// network. The host name is looked up without blocking (HostResolver.h).
//
// Listening: every poll (about 200 ms) the worker reads register 0, connecting the socket first when
// there is none (at most once a second). A unit that answers is in range; Connect reads registers 0 to
// 31 (serial, firmware version, build date) and announces the unit when they arrive. While connected
// a keep-alive reads register 0 every two seconds; a unit that stops answering sends the bar back to
// listening. A poll or keep-alive is not sent while the worker still has one.
//
// Synchronous operations (ReadRegister, WriteRegister, GetSerialNumber, SetSerialNumber): one exchange
// each, bounded by kExchangeTimeoutMs, false unless a unit is connected and no request runs. The call
// waits for the worker behind a please-wait box with Cancel (WorkerWait.h) that shows after a short
// delay; Cancel ends the call at once with false (the exchange itself ends on the worker within its
// time-out, its result unused).
// Requests (ReadParameters, WriteParametersRaw, SendRequestRaw) follow the bar's request contract: the
// worker runs their exchanges and posts progress and the end. A lost or silent unit ends them with
// "Comms Failed" (0) and the bar goes back to listening; an exception or malformed reply ends them with
// "Comms Failed" (0) and keeps the unit. Cancel stops the worker between two exchanges. The 5300 has
// no clock or log-download registers: ReadClock, SetClock, DownloadLog, ClearLog and the text commands
// are refused (false, nothing posted).
//
// Thread rule: the operations run on the user-interface thread; the destructor stops the worker
// within about 50 ms whatever the peer does.

#include <cstdint>
#include <functional>
#include <memory>

#include "comms/CommsBase.h"
#include "comms/modbus/ModbusWorker.h"

class ByteStream;

class CModbusComms : public CCommsBase
{
    Q_OBJECT
public:
    static constexpr int kExchangeTimeoutMs = 1000;
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kDefaultPort = 502;
    static constexpr int kPollsBetweenConnects = 5; // listening polls between two socket connects

    // Opens the stream to the unit on the worker thread; null with the reason in `error` when it
    // cannot; gives up once `abort` is set.
    using Connector = ModbusWorker::Connector;
    // The same without the abort (a connect that is quick anyway: tests, a local peer).
    using PlainConnector = std::function<std::unique_ptr<ByteStream>(QString* error)>;

    explicit CModbusComms(QWidget* parent = nullptr);
    ~CModbusComms() override;

    // Replaces the TCP connection to the profile's host and port (tests, other transports).
    void SetConnector(Connector connector);
    void SetConnector(PlainConnector connector);
    // The profile's connector: TcpStream to "Modbus Host":"Modbus Port".
    static Connector ProfileConnector();

    // ---- Synchronous register access.
    bool ReadRegister(int address, int& value) override;
    bool WriteRegister(int address, int value) override;
    int GetSerialNumber() override;
    bool SetSerialNumber(int serial) override;

    // ---- Requests.
    bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override;
    // 8192 bytes from register 0, or the editor's 640 bytes to registers 64..703; other sizes refused.
    bool WriteParametersRaw(QObject* requester, const QByteArray& data, int option) override;
    // The frame as given (at least 8 bytes, a consistent header); the reply, read to the length its
    // header gives, replaces `reply`'s contents.
    bool SendRequestRaw(QObject* requester, const QByteArray& request,
                        const boost::shared_ptr<QByteArray>& reply) override;
    bool ReadClock(QObject*, const boost::shared_ptr<OleDateTime>&) override { return false; }
    bool SetClock(QObject*, const OleDateTime&) override { return false; }
    bool DownloadLog(QObject*, const boost::shared_ptr<QByteArray>&, int) override { return false; }
    bool ClearLog(QObject*) override { return false; }
    bool CancelOperation() override;

    // ---- Connection.
    // Starts reading the unit's identity; the unit is announced when it arrives. False unless
    // listening with a socket open.
    bool Connect() override;
    bool Disconnect() override;
    bool HasValidSerial() override { return IsUnitConnected(); }
    QString GetSerialNumberText() override { return QString::number(m_serial); }
    QString GetModelName() override { return QStringLiteral("5300"); }
    int GetModelCode() override { return m_modelCode; }
    bool InitControls() override;
    void OpenPort(int port) override;
    void ClosePort() override;
    void OnRetired() override;
    void PollListening() override;
    void SendKeepAlive() override;
    void CheckKeepAlive() override {}
    bool SendCommand(bool) override { return true; } // nothing to resend: each exchange waits for its reply
    void ReadPort() override {}

    // The socket as the worker last reported it.
    bool IsSocketOpen() const { return m_socketOpen; }
    // The worker has a job queued or running.
    bool IsWorkerBusy() const { return m_worker && m_worker->IsBusy(); }

private:
    enum class JobKind
    {
        None,
        ReadImage,
        WriteImage,
        Raw
    };
    // What a job found, posted back to the bar.
    struct Outcome
    {
        ModbusClient::Result result = ModbusClient::Result::Lost;
        bool socketOpen = false;
        QByteArray bytes;
        QString error;
    };

    bool CanStartRequest() const;
    void NewWorker(Connector connector);
    // Closes the socket and forgets every job posted so far (their results come back stale).
    void DropLink();
    // Posts `job` for the current link; `then` runs on the user-interface thread with its outcome,
    // unless the link was dropped meanwhile.
    void PostJob(std::function<void(ModbusWorker::Line&, Outcome&)> job,
                 std::function<void(const Outcome&)> then);
    // One exchange on the worker, waited for behind the please-wait box. False when cancelled or when
    // this object went meanwhile (then `gone` is set and nothing of it may be touched).
    bool RunSync(std::function<void(ModbusWorker::Line&, Outcome&)> job, Outcome& outcome, bool& gone);
    // An exchange that failed: a lost or silent unit sends the bar back to listening.
    void OnExchangeFailure(ModbusClient::Result result);
    void OnPolled(const Outcome& outcome);
    void OnIdentified(const Outcome& outcome);
    void StartJob(JobKind kind, const QByteArray& data, int start);
    void OnJobProgress(std::uint64_t request, int done, int total);
    void OnJobEnded(std::uint64_t request, const Outcome& outcome);
    void ShowJobProgress(int done, int total);

    std::unique_ptr<ModbusWorker> m_worker;
    bool m_created = false;
    int m_pollsUntilConnect = 0;
    int m_serial = 0;
    int m_modelCode = 0;

    bool m_socketOpen = false;
    std::uint64_t m_linkEpoch = 0; // raised by every DropLink: results of older jobs are stale
    int m_pending = 0;             // polls, keep-alives and identity reads posted and not yet back
    bool m_identifying = false;

    JobKind m_job = JobKind::None;
    std::uint64_t m_request = 0; // the running request's number; a cancelled one's results are stale
    boost::shared_ptr<QByteArray> m_rawReply;
};
