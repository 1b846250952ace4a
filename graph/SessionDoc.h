#pragma once
// The document of a session window: one session shown by a CGraphView in a CSessionFrame. It shares
// the Session with the session selector and its Log, reads and writes the session file (.qrg as
// extracted, .mlg once modified), keeps the window's graph state as an opaque byte block that travels
// with the file, and offers the session's data through one set of accessors. Readers never keep the
// Session longer than one call.
//
// Session file: a named-block container, version byte = the device code, kind 2, blocks
// "SessionDataBlock" (Session::WriteContainer), "GraphDataBlock" (the graph data, copied unchanged),
// "SessionQuickInfoBlock" (Session::WriteQuickInfo), written in one pass by SessionFileWriter
// (data/model/SessionFile.h): the readings go from their arrays straight into the file, with no copy
// of the container in memory. A file that does not start as a container is read in the older archive
// form: the session (Session::Serialize), then three 1000-byte blocks (preferences, labels, options);
// only the labels block is kept, in memory, for the graph view's legacy import.
//
// With no session (the new-file document at start-up) the document answers as a session without
// gases. Ownership: a child of its frame (docview). Thread rule: user-interface thread only.

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "data/model/Session.h"
#include "docview/DocTemplate.h"
#include "docview/DocumentHooks.h"

class CSessionDoc : public CDocument, public SessionDocumentHooks
{
    Q_OBJECT
public:
    static constexpr int kMaxGases = 20;
    static constexpr int kArchiveBlockSize = 1000;

    explicit CSessionDoc(QObject* parent = nullptr);
    ~CSessionDoc() override;

    // Framework operations.
    bool OnNewDocument() override;
    // Reads a session file. On failure the user is told (the message names what is wrong), false is
    // returned and the document and its session are unchanged.
    bool OnOpenDocument(const QString& path) override;
    // Writes the session file through a temporary file renamed over `path`. False, with a message
    // naming the file, when it cannot be written: the old file stays whole, and the document keeps its
    // path and modified state.
    bool OnSaveDocument(const QString& path);
    // Clears status pane 2 and releases the window's claim on the session.
    void OnCloseDocument() override;
    // The save question of a session window is asked by its view: always true.
    bool SaveModified() override { return true; }

    // Set-up and graph data.
    void SetSession(const boost::shared_ptr<Session>& session) override;
    boost::shared_ptr<Session> GetSession() const { return m_session; }
    void GetGraphData(QByteArray& out) const { out = m_graphData; }
    void SetGraphData(const QByteArray& data) { m_graphData = data; }
    QString GetFilePath() const { return m_filePath; }
    // Set while a file of the older archive form whose labels block starts with '&' is open, until the
    // view has imported its labels.
    int GetLabelsMarker() const { return m_labelsMarker; }
    void SetLabelsMarker(int marker) { m_labelsMarker = marker; }
    const QByteArray& GetLegacyLabels() const { return m_legacyLabels; }

    // Session-level accessors.
    unsigned GetDeviceCode() const;
    QString GetSessionName() const;
    QString GetDisplayName() const;
    QString GetInstrumentName() const;
    QString GetInstrumentDescription() const;
    std::uint64_t GetSerialNumber() const;
    float GetFirmwareVersion() const;
    QString GetSoftwareVersion() const;
    OleDateTime GetCalibrationDate() const;
    OleDateTime GetStartTime() const;
    OleDateTime GetEndTime() const;
    QString GetUserMessage() const;
    QString GetParentLogFile() const;
    QString GetTextAt(int n) const;
    std::int32_t GetHeaderWord(int n) const;
    EventPtr GetEvent(int n) const;
    int GetLoggedEventCount() const;
    int GetSessionEventTotal() const;
    int GetGasCount() const;
    int GetMaxReadingCount() const;
    bool IsSessionModified() const;
    bool IsLinearisationLog() const;
    bool IsRawLogFile() const;
    bool IsAveragedData() const;
    bool IsJoined() const;
    bool HasMixedGases() const;
    int GetJoinedSampleTotal() const;
    int GetJoinedSampleCount() const;

    // Joined-part lists (empty without a session).
    const std::vector<std::uint32_t>& GetJoinedPartSerials() const;
    const std::vector<std::uint16_t>& GetJoinedPartDivisors() const;
    const QStringList& GetJoinedPartOrigins() const;
    const QStringList& GetJoinedPartDeviceCodes() const;
    const std::vector<std::uint16_t>& GetJoinedPartSampleCounts() const;
    const std::vector<std::uint16_t>& GetJoinedPartIntervals() const;

    // Gas accessors; a bad index answers with the session's default gas.
    GasPtr GetGas(int i) const;
    ReadingsPtr GetGasReadings(int i) const;
    // When each reading of gas i was logged, gaps honoured, at the step its readings are shown with
    // (a joined session's part interval); every reader of readings times them by it.
    std::shared_ptr<const ReadingTimeline> GetGasTimeline(int i) const;
    int GetGasStepSeconds(int i) const;
    // The reading nearest to t on that timeline, t snapped to it (Gas::TimeToIndex at that step).
    int GasTimeToIndex(int i, OleDateTime& t) const;
    int GetGasReadingCount(int i) const;
    float GetReading(int i, int k, int flag) const;
    EventPtr GetGasEvent(int i, int k) const;
    int GetGasAllEventCount(int i) const;
    QString GetGasName(int i) const;
    QString GetGasShortName(int i) const;
    int GetGasUnitsCode(int i) const;
    int GetGasDataType(int i) const;
    unsigned GetGasFamily(int i) const;
    bool IsGasNoSensor(int i) const;
    int GetGasExtraFlag(int i) const;
    int GetGasDecimalPlaces(int i) const;
    int GetGasDisplayDivisor(int i) const;
    std::uint16_t GetGasRange(int i) const;
    float GetGasRangeMax(int i) const;
    float GetGasRangeLimit(int i) const;
    float GetHighNonLatchingAlarm(int i) const;
    float GetHighLatchingAlarm(int i) const;
    float GetLowNonLatchingAlarm(int i) const;
    float GetLowLatchingAlarm(int i) const;
    float GetStelAlarm(int i) const;
    float GetTwaAlarm(int i) const;
    float GetGasPeakHigh(int i) const;
    OleDateTime GetGasPeakHighTime(int i) const;
    float GetGasPeakLow(int i) const;
    OleDateTime GetGasPeakLowTime(int i) const;
    OleDateTime GetGasStartTime(int i) const;
    OleDateTime GetGasEndTime(int i) const;
    OleDateTime GetGasTimeOffset(int i) const;
    int GetGasLogInterval(int i) const;
    std::uint64_t GetGasSerialNumber(int i) const;
    QString GetGasOrigin(int i) const;

    // Mutators.
    void AddGas(const GasPtr& gas);
    void RemoveGas(int i);
    void SetStartTime(const OleDateTime& t);
    void SetEndTime(const OleDateTime& t);

    // Pure rules, for tests.
    // The alarm level word scaled by the decimal places (divided by 10 once per place, single precision).
    static float ScaleAlarm(std::uint16_t level, int decimalPlaces);
    // The instrument description of a family, device code, serial number and gas-0 range.
    static QString InstrumentDescription(int family, unsigned deviceCode, std::uint64_t serial, int range);

private:
    // `path` is the file the bytes came from, named in the refusal messages.
    bool readArchive(const QByteArray& bytes, const boost::shared_ptr<Session>& session, const QString& path);
    const Session& s() const { return m_session ? *m_session : *m_empty; }
    Gas& gas(int i) const;
    float scaledAlarm(int i, std::uint16_t level) const;
    float rangeMax(int i, int extra) const;

    int m_labelsMarker = 0;
    QString m_filePath;
    boost::shared_ptr<Session> m_session;
    QByteArray m_graphData;
    QByteArray m_legacyLabels; // the archive form's labels block (1000 bytes), when it starts with '&'
    mutable boost::shared_ptr<Session> m_empty; // answers for the document without a session
};
