/*
 * Document around one Session. It opens a file either as a container or in the older archive form.
 * An archive is read first into a scratch session, so a damaged file leaves shared state
 * untouched. Saving goes through SessionFileWriter, and the session's recorded path is rolled back
 * if the write fails. Most accessors forward to the session or to gas i, adding display rules such
 * as the no-sensor temperature channel of family 4, decimal scaling of alarms and per-family range
 * maxima. Mutators do nothing until a session is set.
 */
#include "graph/SessionDoc.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "data/model/SessionFile.h"
#include "graph/GraphHost.h"
#include "platform/ArchiveStream.h"
#include "platform/Prompt.h"
#include "platform/ReadableFile.h"
#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace {

void ReportOpenFailure(const QString& path)
{
    // Shows the invalid-file text with the path under the open-failed caption.
    Prompt::current().stop(Session::FileNamedText(Session::InvalidFileText(), path),
                           Session::OpenFailedCaption());
}

void ReportDamagedFile(const QString& path)
{
    // Shows the damaged-file text with the path under the same open-failed caption.
    Prompt::current().stop(Session::FileNamedText(Session::DamagedFileText(), path),
                           Session::OpenFailedCaption());
}

// Says where the readings of an opened file end early: a gas whose gap is no length the log can hold
// (ReadingTimeline::CutAt) shows its readings up to that gap and none after it.
void ReportCutReadings(const Session& session, const QString& path)
{
    QStringList lines;
    for (int i = 0; i < session.GetGasCount(); ++i) {
        const std::shared_ptr<const ReadingTimeline> line = session.GetGasTimeline(i);
        // A negative CutAt means this gas's timeline has no cut, so nothing is said about it.
        if (line->CutAt() < 0)
            continue;
        // A cut gas with readings is reported with the time of its last reading; a cut gas with
        // none is reported as having no readings.
        lines << (line->ReadingCount() > 0
                      ? TranslateText(QStringLiteral("%1: the readings end at %2"))
                            .arg(session.GetGas(i)->GetName(),
                                 LocaleText::DateTimeText(OleDateTime(line->LastTime())))
                      : TranslateText(QStringLiteral("%1: no readings")).arg(session.GetGas(i)->GetName()));
    }
    // No message is shown when no gas is cut.
    if (lines.isEmpty())
        return;
    Prompt::current().information(
        Session::FileNamedText(TranslateText(QStringLiteral(
                                   "A gap in the readings of this file is longer than a log can hold: the "
                                   "file is damaged there, and the readings after the gap are not shown.")) +
                                   QStringLiteral("\n") + lines.join(QStringLiteral("\n")),
                               path));
}

} // namespace

// m_empty is a blank session built with the same zero arguments that the open path uses for its
// fresh and scratch sessions.
CSessionDoc::CSessionDoc(QObject* parent) : CDocument(parent), m_empty(new Session(0, QString(), 0)) {}

CSessionDoc::~CSessionDoc() = default;

bool CSessionDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CSessionDoc::SetSession(const boost::shared_ptr<Session>& session)
{
    m_session = session;
}

bool CSessionDoc::readArchive(const QByteArray& bytes, const boost::shared_ptr<Session>& session,
                              const QString& path)
{
    // The session reports its own refusals (later version, bad magic word, early end).
    ArchiveStream archive(bytes, GetLanguageCodePage());
    // A false return means the session has already told the user why, so nothing more is shown
    // here.
    if (!session->Serialize(archive, path))
        return false;
    try {
        // Three fixed-size blocks follow the session, in the order preferences, labels, options.
        // All three are read, even the unused ones, so a file ending inside any of them counts as
        // damaged.
        archive.bytes(kArchiveBlockSize); // preferences: not used
        const QByteArray labels = archive.bytes(kArchiveBlockSize);
        archive.bytes(kArchiveBlockSize); // options: not used
        // The labels block is kept only when it starts with '&', with marker 1. Otherwise the
        // marker is 0 and the stored labels are cleared.
        m_labelsMarker = labels.startsWith('&') ? 1 : 0;
        m_legacyLabels = m_labelsMarker ? labels : QByteArray();
    } catch (const ArchiveStream::Exception&) {
        ReportDamagedFile(path); // it ends inside its graph blocks
        return false;
    }
    return true;
}

bool CSessionDoc::OnOpenDocument(const QString& path)
{
    // The document's own session is reused when one is set; otherwise a fresh one is read into.
    boost::shared_ptr<Session> session =
        m_session ? m_session : boost::shared_ptr<Session>(new Session(0, QString(), 0));
    using Result = SessionFileRead::Result;
    const SessionFileRead read = ReadSessionFile(path, *session);

    // Only a file that does not start as a container is read in the older archive form, whose first
    // word is its format version: a container's marker and version byte read as that word would call a
    // damaged session file one of a later version.
    QFile f(path);
    // An unreadable container, or a non-container file that cannot be opened, gets the plain
    // "Could not open file" message.
    if (read.result == Result::Unreadable || (read.result == Result::NoContainer && !OpenReadableFile(f))) {
        Prompt::current().stop(TranslateText(QStringLiteral("Could not open file")) + QStringLiteral(" ") +
                                   path,
                               Session::OpenFailedCaption());
        return false;
    }
    if (read.result == Result::NoContainer) {
        const QByteArray bytes = f.readAll();
        // The label fields are saved here and put back if the trial read fails. A refused file
        // then leaves the document's legacy labels as they were.
        const int oldMarker = m_labelsMarker;
        const QByteArray oldLabels = m_legacyLabels;
        // A trial read into a scratch session first: a damaged file changes nothing that is shared.
        boost::shared_ptr<Session> scratch(new Session(0, QString(), 0));
        if (!readArchive(bytes, scratch, path)) {
            m_labelsMarker = oldMarker;
            m_legacyLabels = oldLabels;
            return false;
        }
        // The bytes are read a second time, into the session that is kept, only after the scratch
        // read succeeded.
        if (session != scratch && !readArchive(bytes, session, path))
            return false;
    } else if (read.result == Result::NoSessionData) {
        ReportOpenFailure(path); // a container, but of something else than a session
        return false;
    } else if (read.result == Result::Damaged || read.result == Result::Refused) {
        ReportDamagedFile(path);
        return false;
    } else if (read.graphData) {
        // Graph data is applied only from a container read that carried it.
        SetGraphData(*read.graphData);
    }

    // Every successful path reaches this point. The document adopts the session and path before
    // the cut-readings notice and before the host records the file as opened and recent.
    m_session = session;
    m_filePath = path;
    SetPathName(path);
    session->SetFilePath(path);
    ReportCutReadings(*session, path);
    if (GraphHost* host = GraphHost::current()) {
        host->NoteOpenedFile(path);
        host->AddToRecentFiles(path);
    }
    return true;
}

bool CSessionDoc::OnSaveDocument(const QString& path)
{
    // The file records its own path (quick-info record): the session takes it before it is written,
    // and gets its old one back when the write fails.
    const QString oldSessionPath = m_session ? m_session->GetFilePath() : QString();
    // The session takes the new path before the write because the written file records its own
    // path.
    if (m_session)
        m_session->SetFilePath(path);
    // Written in one pass, each gas's readings straight from their array into the temporary file
    // (no copy of the container in memory), then renamed over `path`.
    QString why; // the system's reason, told after the path
    // The device code is narrowed to 8 bits for the writer.
    if (!SessionFileWriter(s(), std::uint8_t(GetDeviceCode()), &m_graphData).SaveFile(path, &why)) {
        if (m_session)
            m_session->SetFilePath(oldSessionPath);
        // The system's reason follows on its own line only when the writer supplied one.
        Prompt::current().stop(TranslateText(QStringLiteral("The session could not be saved to")) +
                                   QStringLiteral(" ") + path +
                                   (why.isEmpty() ? QString() : QStringLiteral("\n") + why),
                               TranslateText(QStringLiteral("Save failed")));
        return false;
    }
    // Path and name change, and the modified flag clears, only after a successful write.
    m_filePath = path;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

void CSessionDoc::OnCloseDocument()
{
    // Clears status field 2 before the session is told the document is closing.
    if (GraphHost* host = GraphHost::current())
        host->SetStatusText(2, QString());
    if (m_session)
        m_session->CloseDocument();
    CDocument::OnCloseDocument();
}

// ---- Session-level accessors.

unsigned CSessionDoc::GetDeviceCode() const
{
    return unsigned(s().GetTypeByte());
}
QString CSessionDoc::GetSessionName() const
{
    return s().GetName();
}
QString CSessionDoc::GetDisplayName() const
{
    return s().GetDisplayName();
}
QString CSessionDoc::GetInstrumentName() const
{
    return s().GetInstrumentName();
}
std::uint64_t CSessionDoc::GetSerialNumber() const
{
    return s().GetSerialNumber();
}
float CSessionDoc::GetFirmwareVersion() const
{
    // The session stores the firmware version in hundredths, so 215 is returned as 2.15.
    return float(s().GetFirmwareVersion()) / 100.0f;
}
QString CSessionDoc::GetSoftwareVersion() const
{
    return s().GetSoftwareVersion();
}
OleDateTime CSessionDoc::GetCalibrationDate() const
{
    return s().GetCalibrationDate();
}
OleDateTime CSessionDoc::GetStartTime() const
{
    return s().GetStartTime();
}
OleDateTime CSessionDoc::GetEndTime() const
{
    return s().GetEndTime();
}
QString CSessionDoc::GetUserMessage() const
{
    return s().GetUserMessage();
}
QString CSessionDoc::GetParentLogFile() const
{
    return s().GetParentLogFile();
}
QString CSessionDoc::GetTextAt(int n) const
{
    // A negative index is returned as its own number in text ("-3") without asking the session.
    if (n < 0)
        return QString::number(n);
    return s().GetTextAt(n);
}
std::int32_t CSessionDoc::GetHeaderWord(int n) const
{
    return s().GetHeaderWord(n);
}
EventPtr CSessionDoc::GetEvent(int n) const
{
    return s().GetEvent(n);
}
int CSessionDoc::GetLoggedEventCount() const
{
    return s().GetLoggedEventCount();
}
int CSessionDoc::GetSessionEventTotal() const
{
    // The total is alarms plus logged events.
    return s().GetAlarmCount() + s().GetLoggedEventCount();
}
int CSessionDoc::GetGasCount() const
{
    // The count is capped at kMaxGases, so every per-gas loop here stays inside that bound.
    return std::min(s().GetGasCount(), kMaxGases);
}
int CSessionDoc::GetMaxReadingCount() const
{
    // The largest reading count over the capped gases; 0 when there are no gases.
    int most = 0;
    for (int i = 0; i < GetGasCount(); ++i)
        most = std::max(most, GetGasReadingCount(i));
    return most;
}
bool CSessionDoc::IsSessionModified() const
{
    return s().IsModified();
}
bool CSessionDoc::IsLinearisationLog() const
{
    return s().GetLinearisationFlag() != 0;
}
bool CSessionDoc::IsRawLogFile() const
{
    return s().IsDumpFile();
}
bool CSessionDoc::IsAveragedData() const
{
    // Family 1 on gas 0 always counts as averaged; otherwise the session's unit-info flag decides.
    if (gas(0).GetFamily() == 1)
        return true;
    return s().GetUnitInfoFlag() != 0;
}
bool CSessionDoc::IsJoined() const
{
    return gas(0).IsJoined();
}
bool CSessionDoc::HasMixedGases() const
{
    const int n = GetGasCount();
    // Every pair of gases is compared once. Differing origins, or two gases sharing both short
    // name and data type, count as mixed.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (GetGasOrigin(i) != GetGasOrigin(j))
                return true;
            if (GetGasShortName(i) == GetGasShortName(j) && GetGasDataType(i) == GetGasDataType(j))
                return true;
        }
    }
    return false;
}
int CSessionDoc::GetJoinedSampleTotal() const
{
    return gas(0).GetJoinedSampleTotal();
}
int CSessionDoc::GetJoinedSampleCount() const
{
    return gas(0).GetJoinedSampleCount();
}

const std::vector<std::uint32_t>& CSessionDoc::GetJoinedPartSerials() const
{
    return s().GetJoinedPartSerials();
}
const std::vector<std::uint16_t>& CSessionDoc::GetJoinedPartDivisors() const
{
    return s().GetJoinedPartDivisors();
}
const QStringList& CSessionDoc::GetJoinedPartOrigins() const
{
    return s().GetJoinedPartOrigins();
}
const QStringList& CSessionDoc::GetJoinedPartDeviceCodes() const
{
    return s().GetJoinedPartDeviceCodes();
}
const std::vector<std::uint16_t>& CSessionDoc::GetJoinedPartSampleCounts() const
{
    return s().GetJoinedPartSampleCounts();
}
const std::vector<std::uint16_t>& CSessionDoc::GetJoinedPartIntervals() const
{
    return s().GetJoinedPartIntervals();
}

// ---- Gas accessors.

Gas& CSessionDoc::gas(int i) const
{
    // Dereferences the gas without a check, so every accessor built on it needs i to name an
    // existing gas.
    return *s().GetGas(i);
}
GasPtr CSessionDoc::GetGas(int i) const
{
    return s().GetGas(i);
}
ReadingsPtr CSessionDoc::GetGasReadings(int i) const
{
    return gas(i).GetReadings();
}
std::shared_ptr<const ReadingTimeline> CSessionDoc::GetGasTimeline(int i) const
{
    return s().GetGasTimeline(i);
}
int CSessionDoc::GetGasStepSeconds(int i) const
{
    return s().GetGasStepSeconds(i);
}
int CSessionDoc::GasTimeToIndex(int i, OleDateTime& t) const
{
    return gas(i).TimeToIndex(t, GetGasStepSeconds(i));
}
int CSessionDoc::GetGasReadingCount(int i) const
{
    return gas(i).GetReadingCount();
}
float CSessionDoc::GetReading(int i, int k, int flag) const
{
    // Raw readings are returned unless the session is modified and not joined; only then is the
    // scaled reading used.
    if (!IsSessionModified() || IsJoined())
        return gas(i).GetReadingAt(k, flag);
    return gas(i).GetScaledReadingAt(k);
}
EventPtr CSessionDoc::GetGasEvent(int i, int k) const
{
    return gas(i).GetEvent(k);
}
int CSessionDoc::GetGasAllEventCount(int i) const
{
    // Alarms and events are counted together, matching the index range that GetGasEvent takes.
    return gas(i).GetAlarmCount() + gas(i).GetEventCount();
}
QString CSessionDoc::GetGasName(int i) const
{
    const Gas& g = gas(i);
    // The no-sensor channel of family 4 has no name, the short name "Temperature" and one decimal
    // place.
    if (g.GetFamily() == 4 && g.IsNoSensor())
        return QString();
    return g.GetName();
}
QString CSessionDoc::GetGasShortName(int i) const
{
    const Gas& g = gas(i);
    if (g.GetFamily() == 4 && g.IsNoSensor())
        return QStringLiteral("Temperature");
    return g.GetUnitsText();
}
int CSessionDoc::GetGasUnitsCode(int i) const
{
    return gas(i).GetUnitsCode();
}
int CSessionDoc::GetGasDataType(int i) const
{
    return gas(i).GetDataType();
}
unsigned CSessionDoc::GetGasFamily(int i) const
{
    return unsigned(gas(i).GetFamily());
}
bool CSessionDoc::IsGasNoSensor(int i) const
{
    return gas(i).IsNoSensor();
}
int CSessionDoc::GetGasExtraFlag(int i) const
{
    return gas(i).GetExtraFlag();
}
int CSessionDoc::GetGasDecimalPlaces(int i) const
{
    const Gas& g = gas(i);
    if (g.GetFamily() == 4 && g.IsNoSensor())
        return 1;
    return g.GetDecimalPlaces();
}
int CSessionDoc::GetGasDisplayDivisor(int i) const
{
    return gas(i).GetDisplayDivisor();
}
std::uint16_t CSessionDoc::GetGasRange(int i) const
{
    return gas(i).GetRange();
}

float CSessionDoc::ScaleAlarm(std::uint16_t level, int decimalPlaces)
{
    // Divides by ten once per decimal place: 1234 with 2 places gives 12.34. Zero or negative
    // places leave the value unscaled.
    float v = float(level);
    for (int p = 0; p < decimalPlaces; ++p)
        v = v / 10.0f;
    return v;
}

float CSessionDoc::scaledAlarm(int i, std::uint16_t level) const
{
    return ScaleAlarm(level, GetGasDecimalPlaces(i));
}

float CSessionDoc::rangeMax(int i, int extra) const
{
    const Gas& g = gas(i);
    const int family = g.GetFamily();
    const bool sensor = !g.IsNoSensor();
    // extra is added to the raw range before any scaling, so GetGasRangeLimit sits two raw counts
    // above GetGasRangeMax.
    const int r = int(GetGasRange(i)) + extra;
    if (family == 1 || family == 7) {
        if (sensor)
            return float(r);
        // Families 1 and 7 use the raw range when a sensor is fitted. Without one, the result is
        // 60 for units code 5 and 140 otherwise.
        return GetGasUnitsCode(i) == 5 ? 60.0f : 140.0f;
    }
    if (sensor) {
        float divisor = 1.0f;
        for (int p = 0; p < GetGasDecimalPlaces(i); ++p)
            divisor *= 10.0f;
        // Other families with a sensor scale the range by their decimal places. For example, range
        // 500 with 1 place gives 50.0, and its limit gives 50.2.
        return float(r) / divisor;
    }
    // A family 3 gas without a sensor always tops out at 5; other no-sensor gases fall through to
    // the units-code rule.
    if (family == 3)
        return 5.0f;
    return GetGasUnitsCode(i) == 5 ? 60.0f : 140.0f;
}

float CSessionDoc::GetGasRangeMax(int i) const
{
    return rangeMax(i, 0);
}
float CSessionDoc::GetGasRangeLimit(int i) const
{
    return rangeMax(i, 2);
}
float CSessionDoc::GetHighNonLatchingAlarm(int i) const
{
    return scaledAlarm(i, gas(i).GetHighNonLatchingAlarm());
}
float CSessionDoc::GetHighLatchingAlarm(int i) const
{
    return scaledAlarm(i, gas(i).GetHighLatchingAlarm());
}
float CSessionDoc::GetLowNonLatchingAlarm(int i) const
{
    const int type = GetGasDataType(i);
    // For data types 4 and 5 the low non-latching field holds the STEL or TWA level, so the low
    // alarm reads 0.
    if (type == 4 || type == 5)
        return 0.0f;
    return scaledAlarm(i, gas(i).GetLowNonLatchingAlarm());
}
float CSessionDoc::GetLowLatchingAlarm(int i) const
{
    return scaledAlarm(i, gas(i).GetLowLatchingAlarm());
}
float CSessionDoc::GetStelAlarm(int i) const
{
    // The low non-latching field is read as STEL only for data type 4.
    return GetGasDataType(i) == 4 ? scaledAlarm(i, gas(i).GetLowNonLatchingAlarm()) : 0.0f;
}
float CSessionDoc::GetTwaAlarm(int i) const
{
    // The low non-latching field is read as TWA only for data type 5.
    return GetGasDataType(i) == 5 ? scaledAlarm(i, gas(i).GetLowNonLatchingAlarm()) : 0.0f;
}
float CSessionDoc::GetGasPeakHigh(int i) const
{
    return gas(i).GetPeakHigh();
}
OleDateTime CSessionDoc::GetGasPeakHighTime(int i) const
{
    return gas(i).GetPeakHighTime();
}
float CSessionDoc::GetGasPeakLow(int i) const
{
    return gas(i).GetPeakLow();
}
OleDateTime CSessionDoc::GetGasPeakLowTime(int i) const
{
    return gas(i).GetPeakLowTime();
}
OleDateTime CSessionDoc::GetGasStartTime(int i) const
{
    return gas(i).GetStartTime();
}
OleDateTime CSessionDoc::GetGasEndTime(int i) const
{
    return gas(i).GetEndTime();
}
OleDateTime CSessionDoc::GetGasTimeOffset(int i) const
{
    return gas(i).GetTimeOffset();
}
int CSessionDoc::GetGasLogInterval(int i) const
{
    return gas(i).GetLogInterval();
}
std::uint64_t CSessionDoc::GetGasSerialNumber(int i) const
{
    // The gas's serial word is widened to the 64-bit serial type.
    return std::uint64_t(gas(i).GetSerialWord());
}
QString CSessionDoc::GetGasOrigin(int i) const
{
    return gas(i).GetOriginText();
}

QString CSessionDoc::InstrumentDescription(int family, unsigned deviceCode, std::uint64_t serial, int range)
{
    // "%d" takes the low 32 bits of the serial number, printed unsigned.
    const QString low = QString::number(std::uint32_t(serial));
    // Left-pads the low 32-bit digits with zeros to the given width; longer numbers are left as
    // they are.
    const auto padded = [&](int width) { return low.rightJustified(width, QLatin1Char('0')); };
    switch (family) {
    case 1:
        return QStringLiteral("QR") + padded(8);
    case 2:
        // The stored number is the unit's serial text read as a number ("%d%02d%01d%03d": prefix
        // word, month, year digit, running number), so a prefix word under 10 lost its leading
        // zero; eight digits give back the text the unit and the comms bar show ("QR01063042").
        switch (deviceCode) {
        case 128:
            // Example: serial 1063042 gives "QR01063042".
            return QStringLiteral("QR") + padded(8);
        case 129:
            return QStringLiteral("QD") + padded(8);
        case 130:
            return QStringLiteral("QM") + padded(8);
        case 131:
            return QStringLiteral("QS") + padded(8);
        case 133:
            // Device code 133 prints the full 64-bit serial, unpadded.
            return QStringLiteral("QR") + QString::number(serial);
        default:
            // A family 2 device code outside these five gives an empty description.
            return QString();
        }
    case 3:
        return QStringLiteral("QS") + low;
    case 4:
        return low;
    case 6:
        // Family 6 prefixes four zero-padded digits with "5400".
        return QStringLiteral("5400") + padded(4);
    case 7:
        // Family 7 appends the gas 0 range to the padded serial.
        return QStringLiteral("Quorel Type K7-Tlm ") + padded(8) + QStringLiteral(" Instrument Range ") +
               QStringLiteral("0-%1PPM").arg(range);
    default:
        // Any family not listed gets the translated "Unknown".
        return TranslateText(QStringLiteral("Unknown"));
    }
}

QString CSessionDoc::GetInstrumentDescription() const
{
    // A session made by Join Sessions is a copy of its earliest part and holds neither a serial nor a
    // device code of its own: it names the first part's unit (as its information text and CSV header
    // do) rather than zeros or nothing.
    std::uint64_t serial = GetSerialNumber();
    unsigned deviceCode = GetDeviceCode();
    if (IsJoined()) {
        // The first part's serial is used only when the low 32 bits of the session's own serial
        // are 0.
        if (std::uint32_t(serial) == 0 && !GetJoinedPartSerials().empty())
            serial = GetJoinedPartSerials().front();
        bool number = false;
        const unsigned partCode =
            GetJoinedPartDeviceCodes().empty() ? 0 : GetJoinedPartDeviceCodes().front().toUInt(&number);
        // The first part's device code is used only when the session's own code is 0 and the
        // part's text parses as a number.
        if (deviceCode == 0 && number)
            deviceCode = partCode;
    }
    return InstrumentDescription(gas(0).GetFamily(), deviceCode, serial, GetGasRange(0));
}

// ---- Mutators.

void CSessionDoc::AddGas(const GasPtr& g)
{
    if (!m_session)
        return;
    // The gas is appended at the end, and the document is marked modified.
    m_session->AddGas(g, Session::kAppendPosition);
    SetModifiedFlag(true);
}

void CSessionDoc::RemoveGas(int i)
{
    if (!m_session)
        return;
    // The gas is looked up by index and removed by pointer, and the document is marked modified.
    m_session->RemoveGas(m_session->GetGas(i));
    SetModifiedFlag(true);
}

void CSessionDoc::SetStartTime(const OleDateTime& t)
{
    if (!m_session)
        return;
    m_session->SetStartTime(t);
    // Each gas, up to the capped count, gets the same start time. Unlike the gas mutators, this
    // does not mark the document modified.
    for (int i = 0; i < GetGasCount(); ++i)
        m_session->GetGas(i)->SetStartTime(t);
}

void CSessionDoc::SetEndTime(const OleDateTime& t)
{
    if (!m_session)
        return;
    m_session->SetEndTime(t);
    // Each gas, up to the capped count, gets the same end time, again without touching the
    // modified flag.
    for (int i = 0; i < GetGasCount(); ++i)
        m_session->GetGas(i)->SetEndTime(t);
}
