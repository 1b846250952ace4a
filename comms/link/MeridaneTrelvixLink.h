#pragma once
// MeridaneTrelvixLink: the comms object of the K7, Tlm and NX loggers (device code 140) over the
// infrared link (its relay) or Bluetooth. It implements the bar's requests (read and write the
// parameter blocks, download the log, read and set the clock, clear the log, cancel, disconnect) as
// chains of single-block operations that a worker carries out; CCommsThread and CCommsThreadBt own
// the worker and implement the transport hooks. Never made on its own (tests derive a fake).
//
// Requests keep the bar's contract (CommsBase.h): refused (false, nothing posted) unless a unit is
// connected and no request runs, and for a read, download or write of a unit of neither family
// group; an accepted request ends in exactly one answer. Each request has a number that its
// operations carry to the worker and its results carry back (wParam): results of an older or
// cancelled request are dropped, and each request starts uncancelled.
//
// Messages from the worker, handled here on the user-interface thread:
//   "Comms Finished"       wParam request, lParam 0 block read, 1 block written, 2 ring read,
//                          3 FLASH read, 99 nothing written; payload = the bytes read (QByteArray)
//   "Comms Failed"         wParam request: an operation handed over after its request was cancelled
//   "Comms State Changed"  wParam the new link state (1 listening, 2 in range, 3 connected,
//                          4 disconnecting, 7 discovery error or relay not answering); 1 after a
//                          port error (the relay answers again) is a return to listening
// The "Comms Finished" handler is not re-entered: a result arriving while one of its boxes is open
// waits until the handler is done.
//
// Thread rule: user-interface thread only; the hooks say where they run.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "comms/CommsBase.h"
#include "comms/link/LinkRules.h"
#include "comms/link/TelemetryHandOff.h"
#include "data/core/FileMan.h"

class CorvelleCommonParameterBlock;
class CorvelleHWConfigBlock;
class CorvelleOpInfoBlock;
class QTimer;

class MeridaneTrelvixLink : public CCommsBase
{
    Q_OBJECT
public:
    static constexpr int kDeviceCode = 140;
    static constexpr int kFlashPauseMs = 100; // after each FLASH piece

    // Operations handed to the worker.
    enum Operation : int
    {
        OP_READ_BLOCK = 0,
        OP_WRITE_BLOCK = 1,
        OP_DISCONNECT = 2,
        OP_READ_FLASH = 3
    };
    // Request kinds.
    enum Kind : int
    {
        KIND_READ = 0,
        KIND_DOWNLOAD = 1,
        KIND_WRITE = 2,
        KIND_CONNECT_HW = 3,
        KIND_CONNECT_OP = 4,
        KIND_NONE = 5
    };

    ~MeridaneTrelvixLink() override;

    // ---- Requests (CCommsBase).
    bool ReadParameters(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override;
    bool WriteParametersRaw(QObject* requester, const QByteArray& data, int option) override;
    bool ReadClock(QObject* requester, const boost::shared_ptr<OleDateTime>& dateOut) override;
    bool SetClock(QObject* requester, const OleDateTime& date) override;
    bool DownloadLog(QObject* requester, const boost::shared_ptr<QByteArray>& target, int option) override;
    bool ClearLog(QObject* requester) override;
    // The telemetry log hand-off: the account dialog and the browser (TelemetryHandOff.h) fetch a
    // unit's log and parameter file into Paths::TempFolder(); the parameter file and the log, its runs
    // kept apart (RepairJoinedLog), become one container like a download's in `target`, and "Comms
    // Finished" (0, 0) goes to `requester`. No log read: "Comms Failed" (0) and an empty target. False (nothing posted) when
    // refused: a request runs, the account or browser was cancelled, the browser could not list the
    // server (it said why), or a message said why.
    bool LoadRemoteFiles(QObject* requester, const boost::shared_ptr<QByteArray>& target,
                         int option) override;
    bool CancelOperation() override;
    bool Disconnect() override;
    // The connected unit's serial number as its parameters give it ("HW_INFO", read at connect;
    // K7SerialText.h); empty while no unit is connected. The workers answer the serial the link
    // itself read where there is one (an NX's is never read: its parameters name it).
    QString GetSerialNumberText() override;
    int GetModelCode() override { return kDeviceCode; }
    int GetLogSize() override { return m_logged; }
    void OnLinkConnected() override;
    int GetLinkFlag() override { return 0; }

    // ---- Transport hooks: the workers implement them. Here they do nothing.
    // Synchronous, on the calling thread: clear the log, read and set the clock.
    virtual bool ClearDeviceLog() { return false; }
    virtual bool GetDeviceClock(OleDateTime& date);
    virtual bool SetDeviceClock(const OleDateTime& /*date*/) { return false; }
    virtual void SetBlockId(int /*id*/) {}
    // Hands one operation of request `request` to the worker; false when it cannot be handed over
    // (the worker has ended or no unit is connected).
    virtual bool StartOperation(int /*operation*/, std::uint32_t /*request*/) { return false; }
    virtual QByteArray GetDataBuffer() { return {}; }
    virtual void SetFlashRequest(std::uint32_t /*address*/, std::uint32_t /*length*/) {}
    virtual void SetDataBuffer(const QByteArray& /*bytes*/) {}
    virtual void SetModelName(const QString& /*text*/) {}

    // ---- State, for the shell and tests.
    int RequestKind() const { return m_kind; }
    std::uint32_t CurrentRequest() const { return m_request; }
    bool IsCancelled() const { return m_cancelled; }
    linkrules::Group UnitGroup() const;

    // ---- The telemetry log hand-off's rules (pure).
    // The closing records a page's tail scan finds, highest first: from byte 251 down to `lowest`,
    // 0xFF passed over, 0xFE at position 28 or later a closing record (scan goes on), any other
    // byte ends the scan.
    static std::vector<int> PageTailScan(std::span<const std::uint8_t> page, int lowest = 1);
    // Readies a fetched day's log (the unit's runs one after the other, each begun on a page of its
    // own) for the log parser, which then finds every run as its own session with the times and
    // events the unit logged: the image cut to whole pages, trailing pages without a closing record
    // dropped, and a run that carries the same page mark as the run before it given a mark of its
    // own (its pages' checks written again where they held). Records are left as they are. False
    // when the image holds less than one page.
    static bool RepairJoinedLog(QByteArray& image);
    // True for a parameter file name without "_" (dated backups have them).
    static bool IsPlainConfigName(const QString& name);
    // True when the browser's answer can name a file inside the temp folder: one plain name, no path
    // separator, "..", drive prefix or control character.
    static bool IsPlainFileName(const QString& name);
    // Whether an account was confirmed in this run, and its user (the password stays private).
    bool HasTelemetryAccount() const { return m_tlmConfirmed; }
    QString TelemetryUser() const { return m_tlmAccount.user; }

    LPARAM_T onRegisteredMessage(const RegisteredMessage& message) override;

protected:
    explicit MeridaneTrelvixLink(QWidget* parent = nullptr);

    // The link state texts of the bar (untranslated, as the units' own texts).
    static QString StateText(int state);
    // Shows a box now, unless the same text is already showing or waiting.
    void ShowBox(const QString& text, bool stop);
    // The unit's last drop (link state 4) ended a running request, whose requester tells the user of
    // the failure: the cause found after it is not told in a box of its own.
    bool LastDropEndedRequest() const { return m_dropEndedRequest; }

private:
    bool RequestBlock(int id);
    bool ReadNextBlock();
    void WriteNextBlock();
    void StartFlash();
    void OnFlashPiece(std::uint32_t request, const QByteArray& bytes);
    void NextFlashPiece();
    void FinishDownload();
    void OnCommsFinished(const RegisteredMessage& message);
    void HandleFinished(const RegisteredMessage& message);
    void OnStateChanged(int state);
    bool CanStartRequest(bool needsFamily) const;
    void NewRequest(int kind);
    // Fails the running request with "Comms Failed" (0) when an operation cannot be handed over.
    void HandOverFailed();
    CorvelleCommonParameterBlock* Block(int id) const;

    int m_blockIndex = 0;
    int m_kind = KIND_NONE;
    int m_logged = 0;
    bool m_writeAll = false;
    std::uint32_t m_request = 0;
    bool m_cancelled = false;
    FileMan m_params;
    QByteArray m_flash;
    // FLASH download state.
    linkrules::Area m_area;
    std::int64_t m_toRead = 0;
    std::int64_t m_done = 0;
    std::int64_t m_pieceLength = 0;
    QTimer* m_flashTimer = nullptr;
    // The six block objects, by id.
    std::array<std::unique_ptr<CorvelleCommonParameterBlock>, 6> m_blocks;
    CorvelleHWConfigBlock* m_hw = nullptr;
    CorvelleOpInfoBlock* m_op = nullptr;
    // The serial number text of the unit connected last ("HW_INFO" at connect); emptied as a connection
    // begins and ends.
    QString m_unitSerial;
    bool m_inFinished = false;
    bool m_dropEndedRequest = false;
    std::deque<RegisteredMessage> m_waitingResults;
    QStringList m_boxes; // showing or waiting
    // The telemetry account confirmed last in this run (memory only).
    bool m_tlmConfirmed = false;
    TelemetryAccount m_tlmAccount;
};
