#pragma once
// CQuorelComms: the comms object of the serial Type A-D loggers, reached through a COM port. It
// implements the port, the listening poll, the port search, identification, command framing and
// reply reading, pacing, resends and time-outs, the keep-alive and the disconnect, and on top of
// them the log download (XMODEM checksum blocks) and the parameter, clock, calibration-date and
// log-clear requests. Everything runs inside the bar's 10 ms tick (CCommsBase::OnTick) on the
// user-interface thread; each tick does at most one protocol step.
//
// Services (none owned; each must outlive the object or be replaced before it goes):
//   SerialPortOpener  opens a COM number (default: QSerialPort over the profile's COM map)
//   ComPortMap        which COM numbers are present, for the port search (default: the profile's)
//   RawDownloadSink   the session selector's raw download file (none: nothing is saved)
//   SerialLogStarter  the Log that parses a download (default: LogImageStarter, the real Log)
//   SerialTiming      sleeps and the millisecond clock (default: real ones)
//
// Broken-off downloads: whatever ends a download early (a bad sequence, a full image, a lost port,
// a time-out, Cancel, a disconnect) first saves the blocks received so far as a raw download file.

#include <cstdint>
#include <memory>
#include <vector>

#include <QByteArray>

#include "comms/CommsBase.h"
#include "comms/serial/QuorelRules.h"
#include "comms/serial/SerialTiming.h"

class ByteStream;
class CCommsMsgDlg;
class ComPortMap;
class RawDownloadSink;
class SerialLogStarter;
class SerialPortOpener;

class CQuorelComms : public CCommsBase
{
    Q_OBJECT
public:
    static constexpr int kResendLimit = 5;  // the sixth resend of one command times out
    static constexpr int kBytePauseMs = 10; // Type B-D: after each command byte
    static constexpr int kCommandEndPauseMs = 1;
    static constexpr int kSizeQueryPauseMs = 100;
    static constexpr int kClosePauseMs = 500;
    static constexpr int kDownloadSize = 65536; // the plain flow's image

    explicit CQuorelComms(QWidget* parent = nullptr);
    ~CQuorelComms() override;

    void SetPortOpener(SerialPortOpener* opener);
    // Not owned: the map outlives this object (the application keeps one for the whole run). Null
    // restores the profile map.
    void SetComPortMap(const ComPortMap* map);
    void SetRawDownloadSink(RawDownloadSink* sink) { m_sink = sink; }
    RawDownloadSink* RawSink() const { return m_sink; }
    void SetLogStarter(SerialLogStarter* starter);
    void SetTiming(const SerialTiming& timing) { m_timing = timing; }

    // ---- Requests.
    bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override;
    bool WriteParameters(QObject* requester, const boost::shared_ptr<QByteArray>& data, int option) override;
    bool ReadClock(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut) override;
    bool SetClock(QObject* requester, const OleDateTime& date) override;
    bool ReadUserCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut) override;
    bool ReadFactoryCalDate(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut) override;
    bool DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override;
    bool ClearLog(QObject* requester) override;
    // Text commands (QuorelRules' SplitCommandText grammar), one protocol command each with the
    // family's pacing, resends and time-out. A query's reply value modulo 256 is appended to `reply`
    // (emptied when the request is accepted), one byte per query in order; a write waits for its
    // answer. False, and nothing sent or posted, when not connected and idle, `reply` is null or the
    // text is outside the grammar.
    bool QueryCommand(QObject* requester, const QByteArray& command,
                      const boost::shared_ptr<QByteArray>& reply) override;
    bool WriteCommand(QObject* requester, const QByteArray& commandText) override;
    bool CancelOperation() override;
    int SearchPort() override;
    bool Connect() override;
    bool Disconnect() override;
    bool HasValidSerial() override { return m_validSerial; }
    QString GetSerialNumberText() override;
    int GetModelCode() override { return m_modelCode; }
    bool InitControls() override;

    // ---- Port and tick steps.
    void OpenPort(int port) override;
    void ClosePort() override;
    void OnRetired() override;
    void PollListening() override;
    void PollFound() override {}
    void OnIdentifyReply() override;
    void StepReadParameters() override;
    void StepWriteParameters() override;
    void StepDownloadLog() override;
    void StepClearLog() override;
    void StepReadClock() override;
    void StepSetClock() override;
    void StepReadUserCalDate() override;
    void StepReadFactoryCalDate() override;
    void StepWriteA() override; // the text commands
    void CheckReplyEnd() override;
    void SendKeepAlive() override;
    void CheckKeepAlive() override;
    bool SendCommand(bool fresh) override;
    void ReadPort() override;

    // ---- Shared steps.
    // The unit-number check: false on a mismatch; true while waiting or once passed (the current
    // command then reads "#Y?").
    bool CheckUnitNumberReply();
    // The three digits ending two bytes before the end of the reply; 0 while fewer than 12 bytes.
    int GetReplyValue() const;
    std::uint8_t GetKindByte() const { return m_kindByte; }

    // ---- State, for the shell and tests.
    bool IsPortOpen() const;
    QByteArray CurrentCommand() const { return m_command; }
    int ResendCount() const { return m_resends; }
    std::uint16_t UnitNumber() const { return m_unitNumber; }
    std::uint16_t SerialWord() const { return m_serialWord; }
    std::uint8_t DateCode() const { return m_dateCode; }
    bool IsSearching() const { return m_searching; }
    int ProbePort() const { return m_probePort; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Tells the user once why the port's device would not open.
    void ReportOpenFailure(int port, const QString& error);
    bool IsTypeA() const { return GetDeviceType() == comms::DEVICE_TYPE_A; }
    int ValueReplySize() const;
    // Writes bytes straight to the port (not a command: the receive count and resends stay).
    bool WriteDirect(const QByteArray& bytes);
    void SetCommand(const QByteArray& command) { m_command = command; }
    bool SendFresh(const QByteArray& command);
    // Starts a request that begins with the unit-number check.
    bool StartCheckedRequest(QObject* requester, int mode);
    bool IsCheckCommand() const;
    bool CheckPassed() const { return m_command == QByteArrayLiteral("#Y?"); }
    // Runs the check while it is pending. Answers true when the step may go on (check passed).
    // A mismatch is handled here: `typeARead` ends the request with "Comms Failed" (8) keeping the
    // unit; any other request disconnects and answers "Comms Failed" (0).
    bool RunUnitCheck(bool typeARead = false);
    void TimeOut();
    // Answers "Comms Failed" (code) when a request is still running (a disconnect may have
    // answered it already).
    void FailIfRunning(int code);
    void SetRate(const QString& text);
    // A transfer's rate as the percentage done only ("45%").
    void SetPercentRate(int percent);
    // The rate a block transfer starts with: "0%    0 cps".
    void SetStartRate();
    // A block transfer's rate: `percent` done and the bytes written per second since m_startMs.
    void SetTransferRate(int percent);
    void SetProgress(int position);
    void SetProgressRange(int high);
    void BeginTransferFace();

    // Download.
    void StepPlainFlow();
    void DownloadBlocks();
    // Waits for a whole block: sleeps and reads on when 71..131 bytes are there. True when 132
    // bytes are there; false to wait for the next tick (or when the port failed).
    bool WaitForBlock();
    void FinishDownload();
    void SaveDownload(const boost::shared_ptr<QByteArray>& image);
    void SavePartialDownload();
    void FailDownload(int code);

    // Parameter steps.
    void StepReadTypeA();
    void StepReadTypeB();
    void StepWriteTypeA();
    void StepWriteTypeB();
    void StepReadCalDate(int firstAddress, int yearBase);

    std::unique_ptr<SerialPortOpener> m_ownOpener;
    std::unique_ptr<ComPortMap> m_ownMap;
    std::unique_ptr<SerialLogStarter> m_ownStarter;
    SerialPortOpener* m_opener = nullptr;
    const ComPortMap* m_map = nullptr;
    RawDownloadSink* m_sink = nullptr;
    SerialLogStarter* m_logStarter = nullptr;
    SerialTiming m_timing;
    std::unique_ptr<ByteStream> m_port;
    bool m_created = false;
    QString m_reportedOpenFailure; // the open failure the user was last told of; empty once open

    // Identity.
    std::uint16_t m_unitNumber = 0;
    int m_modelCode = 0;
    std::uint16_t m_serialWord = 0;
    std::uint8_t m_dateCode = 0;
    std::uint8_t m_kindByte = 0;
    bool m_validSerial = true;

    // Commands.
    QByteArray m_command;
    int m_resends = 0;
    std::int64_t m_startMs = 0;

    // Port search.
    bool m_searching = false;
    int m_probePort = 0;
    int m_tries = 0;
    CCommsMsgDlg* m_searchBox = nullptr;

    // Requests.
    int m_index = 0;     // parameter reads and writes: image index or plan position
    int m_imageSize = 0; // Type A read layout
    int m_calYear = 0, m_calMonth = 0;

    // Text commands.
    bool StartTextCommands(QObject* requester, const QByteArray& text,
                           const boost::shared_ptr<QByteArray>& reply);
    std::vector<quorel::TextCommand> m_textCommands;
    std::size_t m_textIndex = 0;

    // Download.
    bool m_downloading = false; // blocks are coming into the target buffer
    int m_writePos = 0;
    std::uint8_t m_expected = 1;
    int m_bfState = 0;
    int m_sizeWords = 0;
    int m_writeAddress = 0;
    int m_blockCount = 0;
    int m_startBlock = 0;
    int m_requestedBlock = 1;
    bool m_logPhase = false; // block flow: the first four blocks are in, log blocks are asked for
    int m_logBlocks = 0;
    bool m_wholeMemory = false;
};
