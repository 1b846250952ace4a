/*
 * Finishes a low-range linearisation from a graph view through two entry points that share the
 * chart module, the host and the view's linear record. CompleteLinearisation checks the connected
 * unit against the session, recomputes and scales the five factors, and writes them to the unit.
 * It then files the analysed run as a new session, which is saved when it is closed.
 * FileFinalLinearisation later finds that incomplete log by serial, appends the verification run
 * and the analysis, copies the result to the complete name and removes the incomplete file only
 * once the copy verifies. Every refusal or failure shows a message before returning.
 */
#include "service/production/CompleteLinearisation.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "comms/CommsBase.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "export/ChartModuleApi.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/Prompt.h"
#include "service/production/LinearComplete.h"
#include "service/production/LinearRules.h"
#include "service/production/LinearisationHost.h"
#include "sessions/ChartModule.h"
#include "tables/Translation.h"

using namespace linear;

namespace production {

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

void say(const QString& text)
{
    Prompt::current().stop(text, QStringLiteral("Trelvix"));
}

void tell(const QString& text)
{
    Prompt::current().information(text, QStringLiteral("Trelvix"));
}

// The module is loaded: a session window is open.
const ChartModuleApi& charts()
{
    return *LoadedChartModule();
}

std::uint32_t serialOf(const CSessionDoc& doc)
{
    return std::uint32_t(charts().serialNumber(doc)); // the low 32 bits
}

// The connected unit is the session's unit ("QR" and the serial number).
bool SameUnit(CCommsBase* comms, const CSessionDoc& doc)
{
    if (!comms || !comms->IsUnitConnected()) {
        say(T("No instrument is connected.\r\nAborting linearisation function"));
        return false;
    }
    // The serial is printed as a signed 32-bit number, so a value of 2^31 or more gives a minus
    // sign after "QR", and the text must match exactly.
    const QString expected = QStringLiteral("QR%1").arg(std::int32_t(serialOf(doc)));
    if (comms->GetSerialNumberText() != expected) {
        say(T(
            "SerialNumber mismatch between connected unit and downloaded session.\r\nAborting linearisation "
            "function"));
        return false;
    }
    return true;
}

std::vector<float> GasReadings(const CSessionDoc& doc, int gas)
{
    const ChartModuleApi& api = charts();
    std::vector<float> out;
    const int count = api.gasReadingCount(doc, gas);
    // A negative count reserves nothing and skips the loop, which gives an empty vector.
    out.reserve(std::size_t(std::max(0, count)));
    for (int k = 0; k < count; ++k)
        out.push_back(api.reading(doc, gas, k, 0));
    return out;
}

// The averages of the five windows of gas 0 checked and turned into normalised factors.
std::optional<std::array<float, 5>> CheckedFactors(const CSessionDoc& doc, const SSNLinearParamsBlock& record)
{
    const std::vector<float> readings = GasReadings(doc, 0);
    // Each window start is turned into a position in the readings relative to this start time, and
    // an empty result marks the record as damaged.
    const double start = charts().startTime(doc).value();
    std::array<double, 5> factors{};
    double ratio = 1.0;
    for (int s = 0; s < 5; ++s) {
        const std::size_t i = std::size_t(s);
        const float level = record.appliedLevels[i];
        const std::optional<int> position = SecondsBetween(start, record.windowStarts[i]);
        if (!position || !std::isfinite(level)) {
            say(T("The linearisation record saved with this session is damaged.\r\nAborting linearisation "
                  "function."));
            return std::nullopt;
        }
        const float average = WindowAverage(readings, *position);
        // The checks run step by step in order, so the first failing step decides which message is
        // shown and later steps are not examined.
        if (!AverageInTolerance(average, level)) {
            say(T("Linearisation log is outside allowable calibration tolerence.\r\nAborting linearisation "
                  "function."));
            return std::nullopt;
        }
        // Only the cal step sets the ratio. With a level of 100 and an average of 95 it is about
        // 1.0526, and every factor is multiplied by it below. A calStep outside 0..4 leaves the
        // ratio at 1.0.
        if (s == record.calStep)
            ratio = double(level / average);
        factors[i] = FactorOf(average, level);
        if (!FactorInLimits(factors[i])) {
            say(T(
                "Non linearity calculated to be too large.  Check\r\nsensor or linearisation session data.  "
                "Aborting linearisation function"));
            return std::nullopt;
        }
    }
    std::array<float, 5> out{};
    // Scaling waits until all five factors have passed their limits, because the ratio is known
    // only after the cal step has been seen, and a scaled factor must still fit in 0..65535.
    for (std::size_t i = 0; i < 5; ++i) {
        const double f = factors[i] * ratio;
        if (!std::isfinite(f) || f < 0.0 || f > 65535.0) {
            say(T(
                "Non linearity calculated to be too large.  Check\r\nsensor or linearisation session data.  "
                "Aborting linearisation function"));
            return std::nullopt;
        }
        out[i] = float(f);
    }
    return out;
}

bool SameBytes(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // A file that cannot be opened counts as different, and the size test short-circuits before
    // either file is read.
    return fa.size() == fb.size() && fa.readAll() == fb.readAll();
}

// Copies `from` to `to` (replacing it) through a temporary file; true once the copy reads back equal.
bool CopyVerified(const QString& from, const QString& to)
{
    const QString temporary = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a temporary file left from an earlier attempt is removed
    // first.
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary) || !SameBytes(from, temporary)) {
        QFile::remove(temporary);
        return false;
    }
    // QFile::rename also refuses an existing target, so the old file is removed first, and a
    // failed removal leaves `to` untouched.
    if (QFile::exists(to) && !QFile::remove(to)) {
        QFile::remove(temporary);
        return false;
    }
    if (!QFile::rename(temporary, to)) {
        QFile::remove(temporary);
        return false;
    }
    // The target is compared again after the rename, so the result reflects the file under its
    // final name.
    return SameBytes(from, to);
}

} // namespace

LinearOutcome CompleteLinearisation(CGraphView& view, LinearisationHost& host)
{
    CSessionDoc* doc = view.GetDocument();
    // Every Refused return here and below comes before anything is written to the unit.
    if (!doc || !doc->GetSession())
        return LinearOutcome::Refused;
    // The unit may have been swapped since the analysis.
    if (!SameUnit(host.Comms(), *doc))
        return LinearOutcome::Refused;
    // The record is copied here, so the filed session keeps the analysis exactly as it was when
    // the factors were checked.
    const SSNLinearParamsBlock record = view.State().linear;
    const auto factors = CheckedFactors(*doc, record);
    if (!factors)
        return LinearOutcome::Refused;
    // From here on the unit holds the new factors, so any later failure returns FilingFailed
    // rather than Refused.
    if (!RunLinearWrite(host.Comms(), *factors, &view, host.Today()))
        return LinearOutcome::Cancelled;

    // File the analysed run as the unit's incomplete linearisation log.
    const std::uint32_t serial = serialOf(*doc);
    // The visible part of trace 0 is copied through the chart module and then taken back from the
    // host, and if no copy comes back nothing is filed.
    charts().copyVisibleTrace(view, 0);
    const GasPtr gas = host.CopiedTrace();
    if (!gas) {
        say(T("The linearisation run could not be copied: the session was not filed."));
        return LinearOutcome::FilingFailed;
    }
    // The trace and the new session both carry the unit's serial, which FileFinalLinearisation
    // later compares against.
    gas->SetSerialWord(serial);
    auto session = boost::shared_ptr<Session>(new Session(0, T("Modified Session"), 0));
    session->SetName(T("Modified Session"));
    session->SetSerialNumber(serial);
    session->AddGas(gas, Session::kAppendPosition);
    session->GetLinearParams() = record;
    // FileFinalLinearisation checks the linearisation flag set here on the incomplete log before
    // it joins anything to it.
    session->SetLinearisationFlag(1);
    session->SetProductionFlag(1);
    session->MarkModified();
    host.OpenSessionWindow(session);
    view.SetModified(true);
    // Closing a linearisation log's window saves it under the production folder's "Incomplete".
    session->SetOpenState(Session::SavedAndClosed);
    session->AutoSave();
    const QString folder = host.LinearisationFolder(&view);
    // An empty folder leaves `expected` empty, which counts as a failure just like a missing file.
    const QString expected = folder.isEmpty() ? QString() : IncompleteName(folder, serial);
    // A window that refused to close (its save failed and said why) keeps the session open in it.
    if (session->GetOpenState() == Session::ShownAndSaved || expected.isEmpty() || !QFile::exists(expected)) {
        say(T("The linearisation log could not be saved in the production folder.") + QStringLiteral("\r\n") +
            expected);
        return LinearOutcome::FilingFailed;
    }
    return LinearOutcome::Done;
}

LinearOutcome FileFinalLinearisation(CGraphView& view, LinearisationHost& host)
{
    CSessionDoc* doc = view.GetDocument();
    if (!doc || !doc->GetSession())
        return LinearOutcome::Refused;
    const SSNLinearParamsBlock& analysis = view.State().linear;
    // A negative first window start marks an analysis in which no gas onset was found.
    if (analysis.windowStarts[0] < 0.0) {
        say(T("No gas onset was found in this session: nothing was filed."));
        return LinearOutcome::Refused;
    }
    const QString folder = host.LinearisationFolder(&view);
    if (folder.isEmpty()) {
        say(T("No linearisation folder is set: nothing was filed."));
        return LinearOutcome::Refused;
    }
    const std::uint32_t serial = serialOf(*doc);
    const QString serialText = QString::number(std::int32_t(serial));

    // The unit's incomplete log (the search shows what it compares).
    const QDir incompleteDir(folder + QStringLiteral("Incomplete"));
    QString path;
    // Names are listed in name order, and the first one whose serial part matches the signed
    // decimal serial is taken.
    for (const QString& name : incompleteDir.entryList({QStringLiteral("*.mlg")}, QDir::Files, QDir::Name)) {
        tell(serialText);
        tell(SerialPartOf(name));
        if (SerialPartOf(name) == serialText) {
            path = incompleteDir.filePath(name);
            break;
        }
    }
    if (path.isEmpty()) {
        say(T("No incomplete linearisation log of this unit was found:") + QStringLiteral(" ") + serialText +
            QStringLiteral("\r\n") + T("Nothing was filed."));
        return LinearOutcome::Refused;
    }
    tell(path);
    auto incomplete = boost::shared_ptr<Session>(new Session(0, QString(), 0));
    if (!host.OpenSessionFile(incomplete, path)) {
        say(T("The incomplete linearisation log could not be opened:") + QStringLiteral("\r\n") + path);
        return LinearOutcome::Refused;
    }
    // The opened file must be a linearisation log of this serial with exactly one gas, so a log
    // that has already been joined is refused.
    if (incomplete->GetLinearisationFlag() == 0 || std::uint32_t(incomplete->GetSerialNumber()) != serial ||
        incomplete->GetGasCount() != 1) {
        say(T("This file is not the incomplete linearisation log of this unit: nothing was filed.") +
            QStringLiteral("\r\n") + path);
        return LinearOutcome::Refused;
    }
    tell(T("Linearisation Complete!"));

    // The verification run, 60 s after the incomplete log's gas 0 ends.
    charts().copyVisibleTrace(view, 0);
    const GasPtr gas = host.CopiedTrace();
    if (!gas) {
        say(T("The verification run could not be copied: nothing was filed."));
        return LinearOutcome::FilingFailed;
    }
    gas->SetSerialWord(serial);
    incomplete->SetProductionFlag(1);
    const double oldStart = gas->GetStartTime().value();
    const double oldEnd = gas->GetEndTime().value();
    // OLE date values count in days, so 60.0 / 86400.0 is 60 seconds. The run is moved by `shift`
    // and keeps its length. For example, with oldStart 10.5, gas 0 ending at 10.2 and oldEnd 10.6,
    // newStart is about 10.200694, shift is about 0.299306 and the new end is about 10.300694.
    const double newStart = incomplete->GetGas(0)->GetEndTime().value() + 60.0 / 86400.0;
    const double shift = oldStart - newStart;
    gas->SetTimes(OleDateTime(newStart), OleDateTime(oldEnd - shift));
    incomplete->AddGas(gas, Session::kAppendPosition);
    for (int g = 0; g < incomplete->GetGasCount(); ++g)
        incomplete->GetGas(g)->SetSerialWord(serial);
    incomplete->SetLinearisationFlag(1);
    SSNLinearParamsBlock& joined = incomplete->GetLinearParams();
    // Slots 5 to 9 take the analysis's slots 0 to 4. Window starts and ends move by the same shift
    // so they stay over the moved run, while levels, lines and flags are copied unchanged.
    for (std::size_t s = 0; s < 5; ++s) {
        joined.toleranceFlags[s + 5] = analysis.toleranceFlags[s];
        joined.factorFlags[s + 5] = analysis.factorFlags[s];
        joined.stepIntervals[s + 5] = analysis.stepIntervals[s];
        joined.appliedLevels[s + 5] = analysis.appliedLevels[s];
        joined.windowStarts[s + 5] = analysis.windowStarts[s] - shift;
        joined.windowEnds[s + 5] = analysis.windowEnds[s] - shift;
        joined.lowLines[s + 5] = analysis.lowLines[s];
        joined.highLines[s + 5] = analysis.highLines[s];
        joined.labelIndexes[s + 5] = analysis.labelIndexes[s];
    }
    joined.labelCount = analysis.labelCount;

    // Saved to its own file as its window closes.
    incomplete->MarkModified();
    incomplete->SetOpenState(Session::SavedAndClosed);
    incomplete->AutoSave();
    // A state that is still ShownAndSaved means the window did not close, so the save failed and
    // nothing is copied or deleted.
    if (incomplete->GetOpenState() == Session::ShownAndSaved) {
        say(T("The joined linearisation log could not be saved; the incomplete log was kept.") +
            QStringLiteral("\r\n") + path);
        return LinearOutcome::FilingFailed;
    }
    host.Pause(500);

    const QString complete = CompleteName(folder, host.Today(), serial);
    // The Complete folder is created if needed, and the incomplete file is removed only after the
    // verified copy has succeeded.
    if (!QDir().mkpath(QFileInfo(complete).absolutePath()) || !CopyVerified(path, complete)) {
        say(T("The complete linearisation log could not be written; the incomplete log was kept.") +
            QStringLiteral("\r\n") + complete);
        return LinearOutcome::FilingFailed;
    }
    // A failed delete is reported but still returns Done, since the complete log already exists.
    if (!QFile::remove(path))
        say(T("The incomplete linearisation log could not be deleted:") + QStringLiteral("\r\n") + path);
    // The complete log is opened for viewing, and whether that open succeeds does not change the
    // outcome.
    host.OpenSessionFile(boost::shared_ptr<Session>(new Session(0, QString(), 0)), complete);
    return LinearOutcome::Done;
}

} // namespace production
