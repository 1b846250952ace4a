/*
 * Builds the session information text that the details dialog shows and prints, from what a
 * SessionInfoSource reports. BuildText writes its sections in a fixed order: instrument details
 * (unless the gases are mixed), session details, reading statistics of the first trace, the
 * marker, then alarm levels, peak values, system events and gas events. A mixed session stops
 * right after the marker. Pass 0 is the screen's view: when the first trace is zoomed and the
 * source reports a visible range, the statistics and the listed events keep to that range, and the
 * range is stored back through SetStatisticsWindow. MakeDetailsDialog builds one or both passes
 * and hands them to the dialog.
 */
#include "export/SessionInfoText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <QLocale>

#include "comms/LinkNames.h"
#include "data/model/ModelTime.h"
#include "export/ExportHost.h"
#include "export/SessionDetails.h"
#include "platform/Profile.h"
#include "tables/LocaleText.h"
#include "tables/Translation.h"

namespace SessionInfo {

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString TAB = QStringLiteral("\t");

QString T(const char* text)
{
    return TranslateText(QString::fromUtf8(text));
}

// Read on each call, so a language number changed in the profile applies to the next text built; 0
// when no entry is stored.
int LanguageNumber()
{
    return Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
}

// The session document's view of a gas (the rules of its accessors).
struct GasFacts
{
    // Holds only a reference, so the Gas must outlive the GasFacts made from it.
    explicit GasFacts(const Gas& g) : gas(g) {}
    const Gas& gas;
    bool noSensor() const { return gas.IsNoSensor(); }
    int family() const { return gas.GetFamily(); }
    int places() const { return gas.GetDecimalPlaces(); }
    int type() const { return gas.GetDataType(); }
    QString shortName() const
    {
        // A family-4 gas without a sensor is called "Temperature" and has an empty full name;
        // every other gas uses its units text as its short name.
        return family() == 4 && noSensor() ? QStringLiteral("Temperature") : gas.GetUnitsText();
    }
    QString name() const { return family() == 4 && noSensor() ? QString() : gas.GetName(); }
    // Divides by ten once per decimal place: a stored level of 250 with 1 place gives 25.0, and
    // with 2 places it gives 2.5.
    float scaled(std::uint16_t level) const
    {
        float v = float(level);
        for (int p = 0; p < places(); ++p)
            v /= 10.0f;
        return v;
    }
    float highNonLatching() const { return scaled(gas.GetHighNonLatchingAlarm()); }
    float highLatching() const { return scaled(gas.GetHighLatchingAlarm()); }
    float lowNonLatching() const
    {
        // Data types 4 and 5 keep their STEL or TWA level in the low non-latching slot, so for
        // them that slot reads as no low alarm and the value is reported by stel() or twa()
        // instead.
        return type() == 4 || type() == 5 ? 0.0f : scaled(gas.GetLowNonLatchingAlarm());
    }
    float lowLatching() const { return scaled(gas.GetLowLatchingAlarm()); }
    float stel() const { return type() == 4 ? scaled(gas.GetLowNonLatchingAlarm()) : 0.0f; }
    float twa() const { return type() == 5 ? scaled(gas.GetLowNonLatchingAlarm()) : 0.0f; }
};

// True when any two gases differ in origin text, or share both short name and data type. Pairs are
// checked one by one, so n gases cost n(n-1)/2 comparisons, and fewer than two gases give false.
bool MixedGases(const Session& s)
{
    const int n = s.GetGasCount();
    for (int i = 0; i < n; ++i) {
        const GasFacts a(*s.GetGas(i));
        for (int j = i + 1; j < n; ++j) {
            const GasFacts b(*s.GetGas(j));
            if (a.gas.GetOriginText() != b.gas.GetOriginText())
                return true;
            if (a.shortName() == b.shortName() && a.type() == b.type())
                return true;
        }
    }
    return false;
}

// Strictly earlier by more than half a second; two times within half a second of each other are
// neither before nor after one another.
bool Before(const OleDateTime& a, const OleDateTime& b)
{
    return a.value() < b.value() - ModelTime::kHalfSecondDays;
}

// Inside [start, end], equal within half a second.
bool InRange(const OleDateTime& t, const OleDateTime& start, const OleDateTime& end)
{
    return !Before(t, start) && !Before(end, t);
}

QString Units(const SessionInfoWindow& w, int code)
{
    // A code outside the table gives empty units rather than reading past the list.
    return code >= 0 && code < w.unitsTexts.size() ? w.unitsTexts[code] : QString();
}

QString NoLineBreaks(QString text)
{
    // Keeps an event description on one report row: each CR LF pair becomes a single space.
    return text.replace(CRLF, QStringLiteral(" "));
}

struct Statistics
{
    // false when no reading fell in the window; the statistics lines then show "--".
    bool defined = true;
    double average = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double percent = 0.0;
};

// Calls f(k, value) for each stored reading k in [i0, i1) that the gas's timeline counts as a reading
// (a gap marker and its length words are none), the value in display units.
template <class F>
void ForEachReading(const ReadingTimeline& line, const ReadingsPtr& readings, double divisor, int i0, int i1,
                    F&& f)
{
    // Indexes are clamped three ways, to [i0, i1), to each timeline run and to the stored count,
    // so a null readings pointer or a run reaching past the stored words reads nothing.
    const int stored = readings ? int(readings->size()) : 0;
    for (const ReadingTimeline::Run& run : line.Runs()) {
        const int from = std::max({0, i0, run.first});
        const int to = std::min({i1, stored, run.first + run.count});
        // Each stored word is taken as a signed 16-bit value before dividing: a word of 65535
        // reads as -1, and with divisor 10 as -0.1.
        for (int k = from; k < to; ++k)
            f(k, double(std::int16_t((*readings)[std::size_t(k)])) / divisor);
    }
}

// Statistics of the first trace: over the zoom window's readings, or the window's whole-session sums.
Statistics FirstTraceStatistics(SessionInfoSource& source, const Session& s, const SessionInfoWindow& w,
                                bool zoomed)
{
    Statistics st;
    const SessionInfoTrace& trace = w.traces.front();
    const GasPtr gasPtr = s.GetGas(trace.gasIndex);
    const Gas& gas = *gasPtr;
    // The readings are timed and told from gap words by the gas's timeline.
    const std::shared_ptr<const ReadingTimeline> line = s.GetGasTimeline(trace.gasIndex);
    // Unzoomed, the window's whole-session sums are used and only the average is worked out here;
    // a joined gas counts its joined samples rather than the timeline's readings. Example: a sum
    // of 1200 over 400 readings gives an average of 3.0.
    if (!zoomed) {
        const int count = gas.IsJoined() ? gas.GetJoinedSampleCount() : line->ReadingCount();
        st.defined = count > 0;
        st.average = count > 0 ? w.wholeSessionSum / count : 0.0;
        st.percent = w.wholeSessionPercent;
        st.minimum = trace.minimum;
        st.maximum = trace.maximum;
        return st;
    }
    // The zoom window is clipped to the gas's own start and end before it is stored and turned
    // into reading indexes.
    OleDateTime start(std::max(trace.zoomXMin, gas.GetStartTime().value()));
    OleDateTime end(std::min(trace.zoomXMax, gas.GetEndTime().value()));
    // Stored on every zoomed pass, before any reading is walked and whether or not any falls
    // inside.
    source.SetStatisticsWindow(start, end);
    const int step = s.GetGasStepSeconds(trace.gasIndex);
    const int i0 = gas.TimeToIndex(start, step);
    const int i1 = gas.TimeToIndex(end, step);
    // The trace's own readings come first; the gas's are used only when the trace has none.
    const ReadingsPtr readings = trace.readings ? trace.readings : gas.GetReadings();
    // A divisor of zero or less is treated as 1, so the raw values pass through undivided.
    const double divisor = gas.GetDisplayDivisor() > 0 ? gas.GetDisplayDivisor() : 1;
    int n = 0;
    int above = 0;
    double sum = 0.0;
    // The readings i0 up to, not including, i1.
    ForEachReading(*line, readings, divisor, i0, i1, [&](int, double v) {
        // The first reading seeds both extremes, so a window of only negative readings is not
        // reported with the 0.0 starting maximum.
        if (n == 0) {
            st.minimum = v;
            st.maximum = v;
        }
        st.minimum = std::min(st.minimum, v);
        st.maximum = std::max(st.maximum, v);
        sum += v;
        // Strictly above: a reading equal to the gas-action level does not count toward the
        // percentage.
        if (v > w.gasActionLevel)
            ++above;
        ++n;
    });
    st.defined = n > 0;
    if (n > 0) {
        st.average = sum / n;
        // Example: 3 of 12 readings above the level give 25.0 percent.
        st.percent = 100.0 * above / n;
    }
    return st;
}

// The extremes of one gas's readings in display units, with the times they were logged.
struct Extremes
{
    double minimum = 0.0;
    double maximum = 0.0;
    OleDateTime minimumTime;
    OleDateTime maximumTime;
};

// Gas `index`'s extremes as the window drew them: those of its displayed trace (display order is not
// gas order: a STEL or TWA gas has no trace of its own in the plain view), else those of its own
// readings.
Extremes ExtremesOfGas(const Session& s, const SessionInfoWindow& w, int index)
{
    Extremes x;
    // The first trace showing this gas wins, and its extremes are taken as the window computed
    // them, not worked out again here.
    for (const SessionInfoTrace& t : w.traces) {
        if (t.gasIndex != index)
            continue;
        x.minimum = t.minimum;
        x.maximum = t.maximum;
        x.minimumTime = t.minimumTime;
        x.maximumTime = t.maximumTime;
        return x;
    }
    const GasPtr gas = s.GetGas(index);
    const std::shared_ptr<const ReadingTimeline> line = s.GetGasTimeline(index);
    const double divisor = gas->GetDisplayDivisor() > 0 ? gas->GetDisplayDivisor() : 1;
    bool any = false;
    // With no reading at all, both extremes stay 0.0 and both times stay default-constructed.
    ForEachReading(*line, gas->GetReadings(), divisor, 0, std::numeric_limits<int>::max(),
                   [&](int k, double v) {
                       // Strict comparisons keep the first reading walked when the same extreme
                       // value occurs more than once.
                       if (!any || v < x.minimum) {
                           x.minimum = v;
                           x.minimumTime = OleDateTime(line->TimeOf(k));
                       }
                       if (!any || v > x.maximum) {
                           x.maximum = v;
                           x.maximumTime = OleDateTime(line->TimeOf(k));
                       }
                       any = true;
                   });
    return x;
}

QString GasLabel(const GasFacts& g)
{
    // The trailing tabs move the following level or peak text to the next column: STEL and TWA
    // labels carry one tab after their suffix, other gases two.
    switch (g.type()) {
    case 4:
        return g.shortName() + QStringLiteral(" - STEL\t");
    case 5:
        return g.shortName() + QStringLiteral(" - TWA\t");
    default:
        return g.shortName() + QStringLiteral("\t\t");
    }
}

QString DataTypeText(const GasFacts& g)
{
    // Types 4 and 5 end in a tab as in GasLabel; types 0 to 3 add a translated data-type word; any
    // other type leaves the name followed by a bare dash.
    switch (g.type()) {
    case 4:
        return g.shortName() + QStringLiteral(" - STEL\t");
    case 5:
        return g.shortName() + QStringLiteral(" - TWA\t");
    case 0:
        return g.shortName() + QStringLiteral(" - ") + T("Instantaneous");
    case 1:
        return g.shortName() + QStringLiteral(" - ") + T("Peak High");
    case 2:
        return g.shortName() + QStringLiteral(" - ") + T("Peak Low");
    case 3:
        return g.shortName() + QStringLiteral(" - ") + T("Average");
    default:
        return g.shortName() + QStringLiteral(" - ");
    }
}

int SessionModel(int family)
{
    // Only family 7 asks the link for a model; every other family reports model 0.
    if (family != 7)
        return 0;
    return LinkModel(LinkNames::LinkNameInUse(), LinkNames::LinkOverIrDA() != 0);
}

// A K7, Tlm or NX session takes its model from the unit last on the link. Without one (a session
// opened from disk, or fetched from the telemetry server) the session still holds its family and its
// serial number: it is named as a part of that family is in a joined session.
bool ModelUnknown(int family, int model)
{
    return family == 7 && model == 0;
}

QString UnitTypeText(int family, int device, int model)
{
    if (ModelUnknown(family, model))
        return T("Quorel Logger") + QStringLiteral(" - ") + T("Type K7/Tlm");
    return TypeText(family, device, model);
}

QString UnitSerialText(int family, int device, int model, std::uint64_t serial)
{
    // The last argument is true for a family-7 session of unknown model, so its serial is written
    // in the joined-part form of a tab and eight digits.
    return SerialText(family, device, model, serial, ModelUnknown(family, model));
}

void InstrumentDetails(QString& out, const Session& s, int family, int device, int model)
{
    const GasPtr gas0 = s.GetGas(0);
    // The joined state is taken from gas 0 only.
    const bool joined = gas0->IsJoined();
    out += T("-INSTRUMENT DETAILS-") + CRLF + CRLF;
    out += T("Instrument Name:") + TAB + s.GetInstrumentName() + CRLF;
    out += T("Instrument Type") + QStringLiteral(":\t");
    const QStringList& codes = s.GetJoinedPartDeviceCodes();
    if (joined) {
        // Each part's type text follows the previous one with no separator, all on the one
        // Instrument Type line.
        for (const QString& code : codes)
            out += T("Quorel Logger") + QStringLiteral(" - ") +
                   (code == QStringLiteral("140") ? T("Type K7/Tlm") : T("Type A-D"));
    } else {
        out += UnitTypeText(family, device, model);
    }
    out += CRLF;
    if (joined) {
        out += T("Serial Numbers") + QStringLiteral(":\r\n");
        const std::vector<std::uint32_t>& serials = s.GetJoinedPartSerials();
        for (int p = 0; p < codes.size(); ++p) {
            out += codes[p] == QStringLiteral("140") ? QStringLiteral("Quorel Type K7/Tlm")
                                                     : QStringLiteral("Quorel Type A-D");
            out += CRLF;
            // A part with no stored serial is written with serial 0.
            const std::uint32_t serial = p < int(serials.size()) ? serials[p] : 0;
            QString serialText = SerialText(family, device, model, serial, true);
            // A session made by Join Sessions holds no device code of its own (it is built from a
            // copy): the part's serial is then written by the device code stored for that part.
            bool known = false;
            // A code that is not a number leaves known false, and the empty serial text stands.
            const int partDevice = codes[p].toInt(&known);
            if (serialText.isEmpty() && known)
                serialText = SerialText(family, partDevice, model, serial, true);
            out += serialText + CRLF;
        }
    } else {
        out += T("Serial Number") + QStringLiteral(":") +
               UnitSerialText(family, device, model, s.GetSerialNumber()) + CRLF;
        // The version is stored in hundredths: a stored 123 gives 1.23, written with 2 places for
        // families 4, 6 and 7, and as 12.3 with 1 place for the rest.
        const double firmware = double(float(s.GetFirmwareVersion()) / 100.0f);
        out +=
            T("Firmware Version:") + TAB +
            (family == 4 || family == 6 || family == 7 ? Number(firmware, 2) : Number(firmware * 10.0, 1)) +
            CRLF;
        const OleDateTime calibrated = s.GetCalibrationDate();
        // The year 2222 is a unit's "not calibrated"; the zero date (30 Dec 1899) is a session that
        // carries no date at all, such as one the user built from copied traces.
        const bool unknown = !calibrated.isValid() || calibrated.value() == 0.0 ||
                             calibrated.toQDateTime().date().year() == 2222;
        out += T("Last Calibrated") + QStringLiteral(":\t") +
               (unknown ? T("Unknown") : DateText(calibrated)) + CRLF;
    }
    out += CRLF + CRLF;
}

} // namespace

QString Number(double value, int places, int width)
{
    return LocaleText::Number(value, places, width);
}

QString DateText(const OleDateTime& t)
{
    return LocaleText::DateText(t);
}

QString TimeText(const OleDateTime& t)
{
    return LocaleText::TimeText(t);
}

QString DateTimeText(const OleDateTime& t)
{
    return LocaleText::DateTimeText(t);
}

QString DurationText(const OleDateTimeSpan& span)
{
    // Rounded to whole seconds first, so 59.6 seconds counts as 60 and reads "1 minute 0 seconds";
    // a span of zero or less gives an empty text.
    const long long total = std::llround(span.days() * 86400.0);
    if (total <= 0)
        return QString();
    const long long days = total / 86400;
    const int hours = int(total % 86400 / 3600);
    const int minutes = int(total % 3600 / 60);
    const int seconds = int(total % 60);
    const auto part = [](long long n, const char* one, const char* many) {
        // Each part ends in a space, so a non-empty duration text always ends in one.
        return QStringLiteral("%1 ").arg(n) + T(n == 1 ? one : many) + QStringLiteral(" ");
    };
    QString out;
    // Leading zero units are dropped but inner ones kept: 1 day and 5 seconds reads "1 day 0 hours
    // 0 minutes 5 seconds".
    if (days > 0)
        out += part(days, "day", "days");
    if (days > 0 || hours > 0)
        out += part(hours, "hour", "hours");
    if (days > 0 || hours > 0 || minutes > 0)
        out += part(minutes, "minute", "minutes");
    out += part(seconds, "second", "seconds");
    return out;
}

QString TypeText(int family, int deviceCode, int model)
{
    const QString logger = T("Quorel Logger") + QStringLiteral(" - ");
    // Family 2 is split by device code and family 7 by model; an unlisted code or model gives an
    // empty text, while an unlisted family gives the translated "Unknown".
    switch (family) {
    case 1:
        return logger + T("Type A");
    case 2:
        switch (deviceCode) {
        case 128:
            return logger + T("Type B");
        case 129:
            return T("Quorel Detector") + QStringLiteral(" - ") + T("Type B");
        case 130:
            return T("Quorel Monitor") + QStringLiteral(" - ") + T("Type B");
        case 131:
            return T("Quorel Monitor SS") + QStringLiteral(" - ") + T("Type B");
        case 133:
            return T("Quorel Low Range") + QStringLiteral(" - ") + T("Type D");
        default:
            return QString();
        }
    case 3:
        return T("Type C");
    case 4:
        return T("Quorel 5300");
    case 6:
        return T("Quorel 5400");
    case 7:
        switch (model) {
        case 1:
            return T("Quorel Type K7");
        case 2:
            return T("Quorel Type Tlm");
        case 3:
            return T("Quorel Type Tlm Low Range");
        default:
            return QString();
        }
    default:
        return T("Unknown");
    }
}

QString SerialText(int family, int deviceCode, int model, std::uint64_t serial, bool joinedPart)
{
    // "%d" and "%08d" take the low 32 bits of the number.
    const std::uint32_t low = std::uint32_t(serial);
    const QString d = QString::number(low);
    const QString d8 = QStringLiteral("%1").arg(low, 8, 10, QLatin1Char('0'));
    switch (family) {
    case 1:
        return QStringLiteral("\tQR") + d8;
    case 2:
        // Eight digits give back the leading zero of a prefix word under 10 (the stored number is
        // the unit's serial text read as a number), as the unit and the comms bar show it.
        switch (deviceCode) {
        case 128:
            return QStringLiteral("\tQR") + d8;
        case 129:
            return QStringLiteral("\tQD") + d8;
        case 130:
            return QStringLiteral("\tQM") + d8;
        case 131:
            return QStringLiteral("\tQS") + d8;
        case 133:
            // Outside a joined part this device code writes the whole 64-bit number; in a joined
            // part it takes the low 32 bits like the others.
            return QStringLiteral("\tQR") + (joinedPart ? d : QString::number(qlonglong(serial)));
        default:
            return QString();
        }
    case 3:
        return QStringLiteral("\tQS") + d;
    case 4:
        return TAB + d;
    case 6:
        // Padded to at least four digits: 12 gives 0012, while a value above 9999 keeps all its
        // digits.
        return QStringLiteral("\t5400") + QStringLiteral("%1").arg(low, 4, 10, QLatin1Char('0'));
    case 7:
        // A joined part, or an unknown model passed in as one, is written as a tab and eight
        // digits with no model name.
        if (joinedPart)
            return TAB + d8;
        switch (model) {
        case 1:
            return QStringLiteral("\tQuorel Type K7 ") + d8;
        case 2:
            return QStringLiteral("\tQuorel Type Tlm ") + d8;
        case 3:
            return QStringLiteral("\tQuorel Type NX ") + d8;
        default:
            return QString();
        }
    default:
        return T("Unknown");
    }
}

int LinkModel(const QString& linkName, bool overIrDA)
{
    // The match is case-insensitive on the whole name, and the position in the list gives the
    // model from 1 to 3: the second name of either list gives 2. Any other name gives 0.
    const QStringList texts =
        overIrDA ? QStringList{QStringLiteral("Corvelle"), QStringLiteral("Tlm"), QStringLiteral("NX")}
                 : QStringList{QStringLiteral("QR K7"), QStringLiteral("QR Tlm"), QStringLiteral("QR NX")};
    for (int i = 0; i < texts.size(); ++i) {
        if (linkName.compare(texts[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString PeakHeading(int languageNumber)
{
    // Languages other than 2, 3 and 6 fall back to the English heading, which is still passed
    // through translation.
    switch (languageNumber) {
    case 2:
        return T("-SPITZENWERTE-");
    case 3:
        return T("-VALEUR PIC-");
    case 6:
        return T("-VALORES PICO-");
    default:
        return T("-PEAK VALUES-");
    }
}

QString BuildText(SessionInfoSource& source, int pass)
{
    const SessionPtr sessionPtr = source.GetSession();
    const SessionInfoWindow w = source.GetWindow();
    // No session or no displayed trace gives an empty text; everything below reads the first
    // trace.
    if (!sessionPtr || w.traces.empty())
        return QString();
    const Session& s = *sessionPtr;
    const SessionInfoTrace& first = w.traces.front();
    // Gas 0 decides the family, the joined state and the logging interval for the whole text,
    // whichever gas the first trace shows.
    const GasPtr gas0 = s.GetGas(0);
    const int family = gas0->GetFamily();
    // The session's type byte serves as the device code for the type and serial texts and for the
    // alarm and peak rules below.
    const int device = s.GetTypeByte();
    const int model = SessionModel(family);
    const bool mixed = MixedGases(s);
    const bool joined = gas0->IsJoined();
    const int language = LanguageNumber();
    const int gasCount = s.GetGasCount();

    // Range.
    OleDateTime rangeStart = s.GetStartTime();
    OleDateTime rangeEnd = s.GetEndTime();
    bool zoomed = false;
    // Only pass 0 can be zoomed, and only when the first trace is zoomed and the source reports a
    // visible range; otherwise both passes use the session's own start and end.
    if (pass == 0 && first.zoomLevel > 0) {
        OleDateTime a, b;
        if (source.GetVisibleRange(a, b)) {
            zoomed = true;
            rangeStart = a;
            rangeEnd = b;
        }
    }
    // Called before any text is written, so a zoomed pass stores its statistics window even when
    // the statistics section is left out below.
    const Statistics stats = FirstTraceStatistics(source, s, w, zoomed);

    QString out;
    if (!mixed)
        InstrumentDetails(out, s, family, device, model);

    // Session details.
    out += T("-SESSION DETAILS-") + CRLF + CRLF;
    // A modified session lists no session number, and the block below writes each gas's origin
    // instead of the parent log file.
    if (!s.IsModified())
        out += T("Session No.:") + TAB + s.GetName() + CRLF;
    out += T("File Name:") +
           (w.filePath.isEmpty() ? QStringLiteral("\t(") + T("not saved") + QStringLiteral(")")
                                 : TAB + w.filePath) +
           CRLF;
    // The message is set off by a blank line before and after it.
    if (!s.GetUserMessage().isEmpty())
        out += QStringLiteral("\r\nPocket Trelvix Message:\r\n\"") + s.GetUserMessage() +
               QStringLiteral("\"\r\n\r\n");
    if (joined) {
        out += T("File Origins") + QStringLiteral(":\r\n");
        for (const QString& origin : s.GetJoinedPartOrigins())
            out += TAB + origin + CRLF;
        out += CRLF;
    } else if (s.IsModified()) {
        for (int i = 0; i < gasCount; ++i) {
            const GasFacts g(*s.GetGas(i));
            // Traces are paired with gases by position, trace i with gas i; past the last trace
            // the gas's own name is used.
            const QString name = i < int(w.traces.size()) ? w.traces[i].name : g.name();
            // Without a sensor one tab follows the colon, otherwise two.
            out += name + (g.noSensor() ? QStringLiteral(": \t") : QStringLiteral(": \t\t")) +
                   T("Originated from") + QStringLiteral(" ") + g.gas.GetOriginText() + CRLF;
        }
    } else {
        out += T("Parent Log File") + QStringLiteral(":\t") + s.GetParentLogFile() + CRLF;
    }
    // A mixed session gets a fixed version, a session storing none gets a fixed fallback, and any
    // other session gets its own version text.
    if (mixed)
        out += T("Software Version") + QStringLiteral(":\t") + QStringLiteral("1.1.0") + CRLF;
    else if (s.GetSoftwareVersion().isEmpty())
        out += T("Software Version") + QStringLiteral(":\t0.1.1 Build 23\r\n");
    else
        out += T("Software Version") + QStringLiteral(":\t") + s.GetSoftwareVersion() + CRLF;
    out += T("Session Name:") + TAB + s.GetDisplayName() + CRLF;
    if (zoomed) {
        out += T("Screen Start:") + TAB + DateTimeText(rangeStart) + CRLF;
        out += T("Screen End:") + TAB + DateTimeText(rangeEnd) + CRLF;
        out += T("Screen Duration:") + TAB;
    } else {
        out += T("Session Start:") + TAB + DateTimeText(s.GetStartTime()) + CRLF;
        out += T("Session End:") + TAB + DateTimeText(s.GetEndTime()) + CRLF;
        out += T("Session Duration") + QStringLiteral(":\t");
    }
    // The duration covers whichever range was chosen above; an end at or before the start gives an
    // empty duration.
    out += DurationText(OleDateTimeSpan(rangeEnd.value() - rangeStart.value())) + CRLF;
    if (joined) {
        // A joined session read back from its file has no part intervals (the file does not keep
        // them): its gas's own interval stands for them.
        const auto& intervals = s.GetJoinedPartIntervals();
        // A joined session shows only the first part's interval, on its own line below the label.
        out += T("Logging Interval:") + CRLF +
               source.FormatDuration(intervals.empty() ? gas0->GetLogInterval() : intervals.front()) + CRLF;
    } else {
        out += T("Logging Interval:") + TAB + source.FormatDuration(gas0->GetLogInterval()) + CRLF;
    }
    out += T("Data Types Logged") + QStringLiteral(":\r\n\t\t");
    for (int i = 0; i < gasCount; ++i) {
        const GasFacts g(*s.GetGas(i));
        // Family-4 gases without a sensor are left out of the data-type list, as they are given an
        // empty name.
        if (g.noSensor() && g.family() == 4)
            continue;
        out += DataTypeText(g) + CRLF + QStringLiteral("\t\t");
    }
    out += CRLF;

    // Reading statistics.
    if (family != 4 && family != 6 && !mixed) {
        // Units and decimal places come from the first trace's gas, which need not be gas 0.
        const GasFacts g(*s.GetGas(first.gasIndex));
        const int places = g.places();
        const QString units = Units(w, g.gas.GetUnitsCode());
        const auto value = [&](double v) {
            // When no reading fell in the window, every value reads "--" instead of a number.
            return stats.defined ? Number(v, places) + QStringLiteral(" ") + units : QStringLiteral("--");
        };
        out += T("-GAS READING STATISTICS-") + CRLF + CRLF;
        out += T("Average Value") + QStringLiteral(":\t\t") + value(stats.average) + CRLF;
        out += T("Minimum Value") + QStringLiteral(":\t\t") + value(stats.minimum) + CRLF;
        out += T("Maximum Value") + QStringLiteral(":\t\t") + value(stats.maximum) + CRLF;
        if (w.gasActionOn) {
            const QString percent = stats.defined ? Number(stats.percent, 1, 5) : QStringLiteral("--");
            const QString level = Number(w.gasActionLevel, places, 5);
            // Language 1 builds the line from three translated pieces set around the percentage
            // and the level; the other languages use the untranslated English sentence.
            if (language == 1)
                out += T("GasActionJP1") + QStringLiteral(" ") + percent + QStringLiteral("% ") +
                       T("GasActionJP2") + QStringLiteral(" ") + level + units + QStringLiteral(" ") +
                       T("GasActionJP3");
            else
                out += QStringLiteral("Gas Action ") + percent + QStringLiteral("% Over ") + level +
                       QStringLiteral(" ") + units;
        } else {
            out += T("Gas Action") + QStringLiteral(":\t\t") + T("Not Applied");
        }
        out += CRLF;
        out +=
            T("Sensor Decay Applied") + QStringLiteral(":\t") + (w.sensorDecayOn ? T("Yes") : T("No")) + CRLF;
        // Yes is preceded by two tabs and No by one.
        out += T("Negatives Suppressed") +
               (w.negativeSuppressOn ? QStringLiteral(":\t\t") + T("Yes") : QStringLiteral(":\t") + T("No")) +
               CRLF;
        out += CRLF;
    }

    // The marker always comes right after a line end, so the report walker starts the lower table
    // there; a mixed session ends its text just after it, which leaves the lower table one empty
    // row.
    out += CRLF + QStringLiteral("*LOGGED*");
    if (mixed)
        return out;

    // Alarm levels.
    if (family != 1 && device != 133 && device != 140) {
        out += T("-ALARM LEVELS-") + CRLF + CRLF;
        for (int i = 0; i < gasCount; ++i) {
            const GasFacts g(*s.GetGas(i));
            if (g.noSensor())
                continue;
            const QString label = GasLabel(g);
            const QString units = Units(w, g.gas.GetUnitsCode());
            const auto item = [&](float level, const char* kind) {
                return Number(level, g.places(), 3) + QStringLiteral(" ") + units + QStringLiteral(" (") +
                       T(kind) + QStringLiteral(")\t");
            };
            out += label;
            // The six levels come in a fixed order; each is written only when above zero, and six
            // zeros write NONE.
            const float levels[6] = {g.highNonLatching(), g.highLatching(), g.lowNonLatching(),
                                     g.lowLatching(),     g.stel(),         g.twa()};
            if (std::all_of(std::begin(levels), std::end(levels), [](float v) { return v == 0.0f; }))
                out += T("NONE");
            if (levels[0] > 0)
                out += item(levels[0], "High Non-Latching") + TAB;
            if (levels[1] > 0)
                out += item(levels[1], "High Latching");
            if (levels[2] > 0)
                out += CRLF + label + item(levels[2], "Low Non-Latching") + TAB;
            if (levels[3] > 0)
                out += item(levels[3], "Low Latching");
            if (levels[4] > 0)
                out += item(levels[4], "STEL Alarm") + TAB;
            if (levels[5] > 0)
                out += item(levels[5], "TWA Alarm") + TAB;
            out += CRLF;
        }
        out += CRLF;
    }

    // Peak values.
    out += PeakHeading(language) + CRLF + CRLF;
    for (int i = 0; i < gasCount; ++i) {
        const GasFacts g(*s.GetGas(i));
        if (g.noSensor())
            continue;
        const QString units = Units(w, g.gas.GetUnitsCode());
        // A gas copied into a modified session, or chained into a joined one, carries no recorded
        // peak of its own (a copy starts without one): its peaks are those of its readings, as for
        // the units that record none.
        const bool unrecorded = s.IsModified() || g.gas.IsJoined();
        // Peaks come from the readings for family 1, for devices 133 and 140, and for any gas of a
        // modified session or any joined gas; otherwise the recorded peak high is used.
        const bool fromTrace = g.family() == 1 || device == 133 || device == 140 || unrecorded;
        const QString name = g.name();
        // Only a gas whose name contains "Oxy" or is exactly "O2" gets a peak-low line.
        const bool oxygen = name.contains(QStringLiteral("Oxy")) || name == QStringLiteral("O2");
        // The Type A-D and K7, Tlm and NX logs record no peak low: an empty record (0 at the
        // session's end) is no reading, and the oxygen low is then the lowest reading logged.
        const bool noLowRecord = g.gas.GetPeakLowValue() == 0 && g.gas.GetPeakLowSeconds() == 0;
        const bool lowFromTrace = unrecorded || noLowRecord;
        // The readings are walked only for a peak taken from them.
        const Extremes drawn = fromTrace || (oxygen && lowFromTrace) ? ExtremesOfGas(s, w, i) : Extremes{};
        const double high = fromTrace ? drawn.maximum : g.gas.GetPeakHigh();
        const OleDateTime highTime = fromTrace ? drawn.maximumTime : g.gas.GetPeakHighTime();
        out += GasLabel(g) + T("Peak High") + QStringLiteral(":  ") + Number(high, g.places(), 5) +
               QStringLiteral(" ") + units + QStringLiteral(" \t\t") + DateText(highTime) +
               QStringLiteral(" ") + TimeText(highTime) + CRLF;
        if (oxygen) {
            const double low = lowFromTrace ? drawn.minimum : g.gas.GetPeakLow();
            const OleDateTime lowTime = lowFromTrace ? drawn.minimumTime : g.gas.GetPeakLowTime();
            // A name of 30 characters or more drops the second tab.
            out += g.shortName() + TAB + (name.size() < 30 ? TAB : QString()) + T("Peak Low") +
                   QStringLiteral(":  ") + Number(low, g.places(), 5) + QStringLiteral(" ") + units +
                   QStringLiteral(" \t\t") + DateText(lowTime) + QStringLiteral(" ") + TimeText(lowTime) +
                   CRLF;
        }
    }

    // System events, newest first.
    const bool extended = ExportHost::current().HasServiceFeature(1);
    // An event is listed when its text kind is allowed (extended text only while the host reports
    // service feature 1) and, on pass 0 only, when it falls within the range; pass 1 lists every
    // allowed event.
    const auto listed = [&](const Event& e) {
        if (!extended && e.UsesExtendedText())
            return false;
        return pass != 0 || InRange(e.GetTime(), rangeStart, rangeEnd);
    };
    out += CRLF + CRLF + T("-SYSTEM EVENTS-") + CRLF + CRLF;
    bool any = false;
    const std::vector<EventPtr>& events = s.GetEvents();
    // Walked in reverse storage order, and null entries are skipped.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (!*it || !listed(**it))
            continue;
        any = true;
        out += NoLineBreaks((*it)->GetDescription()) + QStringLiteral("\t\t") +
               DateTimeText((*it)->GetTime()) + CRLF;
    }
    // The Log Stop line comes from the session's end time, not from an event, and is checked
    // against the range on both passes.
    if (InRange(s.GetEndTime(), rangeStart, rangeEnd)) {
        any = true;
        out += T("Log Stop") + QStringLiteral("\t\t") + DateTimeText(s.GetEndTime()) + CRLF;
    }
    if (!any)
        out += T("(none)");
    out += CRLF + CRLF;

    // Gas events, merged by time: an event goes before the first listed one at the same time or later,
    // so on a tie the one collected later comes first. Event times are whole seconds, so "the same
    // time" (within half a second) is the same second: one sort by (second, collection order reversed)
    // gives that order.
    struct GasEvent
    {
        EventPtr event;
        QString shortName;
        long long second;  // the event's time in whole seconds
        std::size_t order; // collection order
    };
    std::vector<GasEvent> merged;
    int gasEventCount = 0;
    // Counting every gas's events first lets the merge vector reserve its room once.
    for (int i = 0; i < gasCount; ++i)
        gasEventCount += s.GetGas(i)->GetAllEventCount();
    merged.reserve(std::size_t(gasEventCount));
    for (int i = 0; i < gasCount; ++i) {
        const GasPtr gas = s.GetGas(i);
        const GasFacts g(*gas);
        const QString shortName = g.shortName();
        for (int k = 0; k < gas->GetAllEventCount(); ++k) {
            const EventPtr e = gas->GetEvent(k);
            if (!e || !listed(*e))
                continue;
            // The time is rounded to whole seconds, and the sort below compares only these rounded
            // values and the collection order.
            merged.push_back(
                GasEvent{e, shortName, std::llround(e->GetTime().value() * 86400.0), merged.size()});
        }
    }
    std::sort(merged.begin(), merged.end(), [](const GasEvent& a, const GasEvent& b) {
        // Example: orders 3 and 7 at second 100 sort 7 then 3, and order 9 at second 99 comes
        // before both.
        return a.second != b.second ? a.second < b.second : a.order > b.order;
    });
    out += CRLF + CRLF + CRLF + T("-GAS EVENTS-") + CRLF + CRLF;
    for (const GasEvent& m : merged)
        out += m.shortName + QStringLiteral("\t\t") + NoLineBreaks(m.event->GetDescription()) +
               QStringLiteral("\t\t") + DateTimeText(m.event->GetTime()) + CRLF;
    // An empty gas-event list ends with (none) and two line ends; otherwise the text ends on the
    // last event's line end.
    if (merged.empty())
        out += T("(none)") + CRLF + CRLF;
    return out;
}

namespace {

// The screen's text (pass 0) is the whole session's (pass 1) when the first trace is not zoomed and
// every event lies inside the session, which pass 0 alone asks of them.
bool PassesAgree(SessionInfoSource& source, const Session& s, const SessionInfoWindow& w)
{
    OleDateTime a, b;
    // A zoomed first trace without a reported range counts as unzoomed, as it does in BuildText.
    if (w.traces.front().zoomLevel > 0 && source.GetVisibleRange(a, b))
        return false;
    const OleDateTime start = s.GetStartTime();
    const OleDateTime end = s.GetEndTime();
    // Null events count as inside, since BuildText skips them.
    const auto inside = [&](const EventPtr& e) { return !e || InRange(e->GetTime(), start, end); };
    if (!std::all_of(s.GetEvents().begin(), s.GetEvents().end(), inside))
        return false;
    for (int i = 0; i < s.GetGasCount(); ++i) {
        const GasPtr gas = s.GetGas(i);
        for (int k = 0; k < gas->GetAllEventCount(); ++k)
            if (!inside(gas->GetEvent(k)))
                return false;
    }
    return true;
}

} // namespace

std::unique_ptr<CSessionDetails> MakeDetailsDialog(SessionInfoSource& source, QWidget* parent)
{
    const SessionPtr session = source.GetSession();
    const SessionInfoWindow window = source.GetWindow();
    if (!session || window.traces.empty())
        return nullptr;
    auto dialog = std::make_unique<CSessionDetails>(parent);
    if (PassesAgree(source, *session, window)) {
        // One text serves both: building it twice doubled the wait for a long session.
        dialog->m_entireSessionText = BuildText(source, 1);
        dialog->m_screenDataText = dialog->m_entireSessionText;
        return dialog;
    }
    // Pass 0 is the only pass that can store a statistics window in the graph window.
    dialog->m_screenDataText = BuildText(source, 0);
    dialog->m_entireSessionText = BuildText(source, 1);
    return dialog;
}

void OnSessionInfo(SessionInfoSource& source, QWidget* parent)
{
    // A window without a session or traces opens no dialog; the modal dialog is destroyed as soon
    // as exec returns.
    if (auto dialog = MakeDetailsDialog(source, parent))
        dialog->exec();
}

} // namespace SessionInfo
