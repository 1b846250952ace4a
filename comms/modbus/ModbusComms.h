#pragma once
// CModbusComms: the comms object of the 5300 (device type 4), reached over Modbus TCP at
// "Communications"/"Modbus Host" and "Modbus Port" (502): the unit itself or a Modbus TCP gateway in
// front of its infrared port. Register n holds byte n of the unit's 8192-byte parameter image in its
// low byte; the unit id is 0. Only functions 3 (read holding registers) and 16 (write multiple
// registers) are used.
//
// Listening: every poll (about 200 ms) reads register 0, connecting the socket first when there is
// none (at most once a second). A unit that answers is in range; Connect reads registers 0 to 31
// (serial, firmware version, build date). While connected a keep-alive reads register 0 every two
// seconds; a unit that stops answering sends the bar back to listening.
//
// Synchronous operations (ReadRegister, WriteRegister, GetSerialNumber, SetSerialNumber): one exchange
// each, bounded by kExchangeTimeoutMs, false unless a unit is connected and no request runs.
// Requests (ReadParameters, WriteParametersRaw, SendRequestRaw) follow the bar's request contract and
// run in the tick, a few exchanges per tick. A lost or silent unit ends them with "Comms Failed" (0)
// and the bar goes back to listening; an exception or malformed reply ends them with "Comms Failed"
// (0) and keeps the unit. The 5300 has no clock or log-download registers: ReadClock, SetClock,
// DownloadLog, ClearLog and the text commands are refused (false, nothing posted).
//
// Thread rule: user-interface thread only; the socket is read with bounded waits.

#include <functional>
#include <memory>

#include "comms/CommsBase.h"

class ByteStream;
class ModbusClient;

class CModbusComms : public CCommsBase
{
    Q_OBJECT
public:
    static constexpr int kExchangeTimeoutMs = 1000;
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kDefaultPort = 502;
    static constexpr int kPollsBetweenConnects = 5; // listening polls between two socket connects
    static constexpr int kExchangesPerTick = 8;

    // Opens the stream to the unit; null with the reason in `error` when it cannot.
    using Connector = std::function<std::unique_ptr<ByteStream>(QString* error)>;

    explicit CModbusComms(QWidget* parent = nullptr);
    ~CModbusComms() override;

    // Replaces the TCP connection to the profile's host and port (tests, other transports).
    void SetConnector(Connector connector);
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
    void StepReadParameters() override { RunJob(); }
    void StepWriteParameters() override { RunJob(); }
    void StepSpareA() override { RunJob(); }
    bool SendCommand(bool) override { return true; } // nothing to resend: each exchange waits for its reply
    void ReadPort() override {}

    bool IsSocketOpen() const;

private:
    enum class JobKind
    {
        None,
        ReadImage,
        WriteImage,
        Raw
    };
    bool CanStartRequest() const;
    bool EnsureClient();
    void DropClient();
    // An exchange that failed: a lost or silent unit sends the bar back to listening.
    void OnExchangeFailure(int result);
    void RunJob();
    void EndJob(bool ok);
    void ShowJobProgress(int done, int total);

    Connector m_connector;
    std::unique_ptr<ModbusClient> m_client;
    bool m_created = false;
    int m_pollsUntilConnect = 0;
    int m_serial = 0;
    int m_modelCode = 0;

    JobKind m_job = JobKind::None;
    QByteArray m_jobData; // the image being read or written, or the raw request
    int m_jobStart = 0;   // first register of the image
    int m_jobDone = 0;    // registers done
    boost::shared_ptr<QByteArray> m_rawReply;
};
