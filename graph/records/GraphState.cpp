/*
 * Builds a graph's state from the profile and the session, and moves it to and from the blocks of
 * a saved graph container. LoadGraphData applies the profile preferences and per-trace codes
 * (LoadGraphPrefs), then the titles and user ranges (LoadTitlesAndRanges), then lets whatever
 * trace, linear, T90 and options blocks the saved data holds overwrite them. Profile reads go
 * through one cache per thread, refilled when Profile::Revision or the language changes; range
 * entries join it when first asked for, one set per device suffix. Each Write/Read block pair
 * copies the same fields in opposite directions.
 */
#include "graph/records/GraphState.h"

#include <cstring>
#include <map>

#include "data/core/FileMan.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/ByteReader.h"
#include "platform/CodePage.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

namespace graphstate {
namespace {

namespace k = graphkeys;

// The keys are ASCII literals, so Latin-1 decoding gives their exact text.
QString S(const char* text)
{
    return QString::fromLatin1(text);
}

std::uint8_t Bit(const char* section, const char* key, int def)
{
    // Only bit 0 is kept, so any odd stored value reads as 1.
    return std::uint8_t(Profile::GetInt(S(section), S(key), def) & 1);
}

std::uint8_t Byte(const char* section, const char* key, int def)
{
    // The low byte is kept: 258 reads as 2, -1 as 255.
    return std::uint8_t(Profile::GetInt(S(section), S(key), def) & 0xFF);
}

void SetText(TextField<500>& field, const QString& text)
{
    // Same code page as pagecontrols::FieldText reads these fields with.
    CodePage::stringToField(text, field, GetLanguageCodePage());
}

void LoadFontSet(GraphFontSet& fonts, const QString& layout, const QString& face)
{
    // Any layout other than "Overlay" reads the separate size key.
    fonts.size =
        Byte(k::kStyle, layout == QLatin1String("Overlay") ? k::kOverlayFontSize : k::kSeparateFontSize, 2);
    const auto style = [&](SSNGraphOptionsBlock::FontStyle& st, const QString& title) {
        // Style keys run title, layout, style word, as in "Main Title Overlay Bold"; bold defaults
        // on, italic and underline off.
        const QString base = title + QLatin1Char(' ') + layout + QLatin1Char(' ');
        st.bold = std::uint8_t(Profile::GetInt(S(k::kStyle), base + QLatin1String("Bold"), 1) & 1);
        st.italic = std::uint8_t(Profile::GetInt(S(k::kStyle), base + QLatin1String("Italic"), 0) & 1);
        st.underline = std::uint8_t(Profile::GetInt(S(k::kStyle), base + QLatin1String("Underline"), 0) & 1);
    };
    style(fonts.mainTitle, QStringLiteral("Main Title"));
    style(fonts.subTitle, QStringLiteral("Sub Title"));
    style(fonts.label, QStringLiteral("Label Title"));
    // Face keys put the layout first, as in "Overlay Main Title Font"; the language's default face
    // applies when the entry is absent.
    const auto faceOf = [&](const QString& which) {
        return Profile::GetString(S(k::kStyle), layout + QLatin1Char(' ') + which + QLatin1String(" Font"),
                                  face);
    };
    SetText(fonts.mainTitleFace, faceOf(QStringLiteral("Main Title")));
    SetText(fonts.subTitleFace, faceOf(QStringLiteral("Sub Title")));
    // The label face key uses "Label", while the label's style keys use "Label Title".
    SetText(fonts.labelFace, faceOf(QStringLiteral("Label")));
}

// Little-endian values of a binary profile entry: entry i when the bytes hold it.
bool IntAt(const QByteArray& bytes, int i, std::int32_t& out)
{
    // Entry i sits at byte 4i: a 10-byte blob holds entries 0 and 1 only, so asking for entry 2
    // returns false and leaves out as the caller set it.
    ByteReader r(bytes);
    if (!r.has(std::size_t(i) * 4, 4))
        return false;
    out = std::int32_t(r.u32At(std::size_t(i) * 4));
    return true;
}

bool DoubleAt(const QByteArray& bytes, int i, double& out)
{
    ByteReader r(bytes);
    // Same scheme with 8-byte doubles at byte 8i; a short blob keeps the caller's default.
    if (!r.has(std::size_t(i) * 8, 8))
        return false;
    out = r.f64At(std::size_t(i) * 8);
    return true;
}

} // namespace

QString RangeKeySuffix(int deviceCode)
{
    // 0–127 gives " TA", 128–132 " TB", 133 " TD", 135 and 137 " TC"; every other code, including
    // 134, 136 and negative ones, gives " 5300".
    if (deviceCode >= 0 && deviceCode <= 127)
        return QStringLiteral(" TA");
    if (deviceCode >= 128 && deviceCode <= 132)
        return QStringLiteral(" TB");
    if (deviceCode == 133)
        return QStringLiteral(" TD");
    if (deviceCode == 135 || deviceCode == 137)
        return QStringLiteral(" TC");
    return QStringLiteral(" 5300");
}

int TraceCodeAt(const QString& text, const QString& defaultText, int trace)
{
    const auto pair = [trace](const QString& t, int& out) {
        // Trace i reads the characters at 2i and 2i+1: trace 1 of "1303…" reads "03" and gives 3.
        const qsizetype at = qsizetype(trace) * 2;
        // A negative trace or a text too short to hold the pair fails, and the default text is
        // tried next.
        if (trace < 0 || at + 1 >= t.size() + 0 || at + 2 > t.size())
            return false;
        const QChar a = t[at], b = t[at + 1];
        // The range check keeps only ASCII 0–9, since isDigit alone also passes digits of other
        // scripts.
        if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9')
            return false;
        out = (a.unicode() - '0') * 10 + (b.unicode() - '0');
        return true;
    };
    int code = 0;
    // The stored text is tried first, then the default; when neither holds the pair (trace 20 or
    // beyond in the defaults) the code is 0.
    if (pair(text, code) || pair(defaultText, code))
        return code;
    return 0;
}

QString DefaultFontFace(int languageNumber)
{
    // Language numbers 4 and 5 get their own faces; every other number uses Arial.
    if (languageNumber == 4)
        return QStringLiteral("Gulim");
    if (languageNumber == 5)
        return QStringLiteral("SimSun");
    return QStringLiteral("Arial");
}

QString LinearisationTitle(std::uint64_t gasSerial)
{
    // The serial word prints unsigned.
    return QStringLiteral("Linearisation Complete: QR%1").arg(std::uint32_t(gasSerial));
}

namespace {

// What the profile gives the graph state: the defaults of "Main Graph Prefs" and "Graph Style" as
// LoadGraphPrefs sets them, and the raw entries that LoadTitlesAndRanges combines with the session.
// Every opened session (and every graph state read back) asks for some seventy entries, so they are
// read once and kept until the profile changes (Profile::Revision) or the language does. One copy per
// thread: no lock.
struct ProfileDefaults
{
    // False until Defaults first fills the entry.
    bool valid = false;
    // Profile::Revision taken before the last fill; a different current value means the profile
    // was written since.
    std::uint64_t revision = 0;
    // The language the fonts were read for; CurrentDefaults does not compare it.
    int languageNumber = 0;
    GraphState prefs; // options, colours, fonts and gas action; no traces
    // The raw two-digits-per-trace texts, decoded per trace by TraceCodeAt.
    QString annotations, colours;
    // The flags tell an absent title, which falls back to the session's names, from a stored empty
    // one.
    bool haveMainTitle = false, haveSubTitle = false;
    QString mainTitle, subTitle;
    struct Ranges
    {
        bool haveTypes = false, haveMax = false, haveMin = false;
        QByteArray types, maxima, minima;
    };
    // Entries are added by RangesOf and dropped with the rest when Defaults refills the cache.
    std::map<QString, Ranges> ranges; // by range key suffix, read when first asked
};

// Reads each option, colour and font default from the profile; the gas action values are fixed,
// not read.
void ReadPrefs(GraphState& state, int languageNumber)
{
    GraphOptions& o = state.options;
    o.zoomType = Bit(k::kMainPrefs, k::kZoomType, k::kZoomTypeDefault);
    o.plotMethod = Byte(k::kMainPrefs, k::kPlotMethod, k::kPlotMethodDefault);
    o.axisLabels = Bit(k::kMainPrefs, k::kAxisLabels, 0);
    o.printBlackWhite = Bit(k::kMainPrefs, k::kPrintBlackWhite, 1);
    o.verticalGrid = Bit(k::kMainPrefs, k::kVerticalGrid, 0);
    o.horizontalGrid = Bit(k::kMainPrefs, k::kHorizontalGrid, 1);
    o.cursorLines = Bit(k::kMainPrefs, k::kCursorLines, 1);
    o.dayTransition = Bit(k::kMainPrefs, k::kDayTransition, 1);
    o.snapCursor = Bit(k::kMainPrefs, k::kSnapCursor, 0);
    o.dateAlignment = Bit(k::kMainPrefs, k::kDateAlignment, 0);
    o.showLabels = Bit(k::kMainPrefs, k::kShowLabels, 1);
    o.showEvents = Bit(k::kMainPrefs, k::kShowEvents, 1);
    o.showGasStatistics = Bit(k::kMainPrefs, k::kShowGasStatistics, 1);
    // Inverted: a stored 0 gives statisticsScope 1, any other value (default 1) gives 0.
    o.statisticsScope = Profile::GetInt(S(k::kMainPrefs), S(k::kStatsEntireSession), 1) == 0 ? 1 : 0;
    o.negativeSuppress = Bit(k::kMainPrefs, k::kNegativeSuppress, 0);

    o.borderStyle = Byte(k::kStyle, k::kBorderStyle, 1);
    o.viewingStyle = Byte(k::kStyle, k::kViewingStyle, 0);
    o.traceThickness = Byte(k::kStyle, k::kTraceThickness, 0);
    o.displayAlarms = Bit(k::kStyle, k::kDisplayAlarms, 0);
    o.graphStyle = Byte(k::kStyle, k::kOverlayGraphStyle, 1);
    o.graphStyle = Byte(k::kStyle, k::kSeparateGraphStyle, 1);

    GraphColours& c = state.colours;
    c.graphBack = Byte(k::kStyle, k::kGraphBack, 8);
    c.graphFore = Byte(k::kStyle, k::kGraphFore, 0);
    c.deskBack = Byte(k::kStyle, k::kDeskBack, 1);
    c.deskFore = Byte(k::kStyle, k::kDeskFore, 0);
    c.gasTrace = Byte(k::kStyle, k::kGasTraceColour, 7);
    c.quickStyle = Byte(k::kStyle, k::kQuickStyle, 0);
    c.gradientMode = Bit(k::kStyle, k::kGradientMode, 0);

    // One face for both layouts, chosen by the language number.
    const QString face = DefaultFontFace(languageNumber);
    LoadFontSet(state.overlayFonts, QStringLiteral("Overlay"), face);
    LoadFontSet(state.separateFonts, QStringLiteral("Separate"), face);

    // The gas action starts with both flags off, level 10 and decay 0 to 50; no profile entry
    // changes it.
    state.gasAction.gasActionFlag = 0;
    state.gasAction.sensorDecayFlag = 0;
    state.gasAction.gasActionLevel = 10.0;
    state.gasAction.decayStartLevel = 0.0;
    state.gasAction.decayEndLevel = 50.0;
}

ProfileDefaults& Cache()
{
    // thread_local gives each thread its own cache, so fills need no lock, and each thread reads
    // the profile for itself.
    thread_local ProfileDefaults d;
    return d;
}

ProfileDefaults& Defaults(int languageNumber)
{
    ProfileDefaults& d = Cache();
    // The revision is taken before the reads: a write during them reads everything again next time.
    const std::uint64_t revision = Profile::Revision();
    // The fonts' texts are kept in the code page of the language: a change of it reads them again.
    if (d.valid && d.revision == revision && d.languageNumber == languageNumber)
        return d;
    // Starting from an empty struct also drops the range sets read for an older revision.
    d = ProfileDefaults();
    d.revision = revision;
    d.languageNumber = languageNumber;
    // The cached prefs hold options, colours, fonts and gas action only; LoadGraphPrefs copies
    // those out.
    ReadPrefs(d.prefs, languageNumber);
    d.annotations =
        Profile::GetString(S(k::kStyle), S(k::kTraceAnnotationType), S(k::kTraceAnnotationDefault));
    d.colours = Profile::GetString(S(k::kStyle), S(k::kTraceColourType), S(k::kTraceColourDefault));
    // Contains tells an absent title from a stored empty one: only absence falls back to the
    // session's names.
    d.haveMainTitle = Profile::Contains(S(k::kStyle), S(k::kMainTitle));
    if (d.haveMainTitle)
        d.mainTitle = Profile::GetString(S(k::kStyle), S(k::kMainTitle));
    d.haveSubTitle = Profile::Contains(S(k::kStyle), S(k::kSubTitle));
    if (d.haveSubTitle)
        d.subTitle = Profile::GetString(S(k::kStyle), S(k::kSubTitle));
    // Set only after every field above is filled.
    d.valid = true;
    return d;
}

// The defaults as last read, when the profile has not changed since (the titles and ranges do not
// depend on the language).
ProfileDefaults& CurrentDefaults()
{
    ProfileDefaults& d = Cache();
    if (d.valid && d.revision == Profile::Revision())
        return d;
    // Otherwise the cache is refilled for the current language number.
    return Defaults(GetLanguageNumber());
}

const ProfileDefaults::Ranges& RangesOf(ProfileDefaults& d, const QString& suffix)
{
    // Each suffix is read at most once per cache fill; later calls return the stored set.
    const auto found = d.ranges.find(suffix);
    if (found != d.ranges.end())
        return found->second;
    ProfileDefaults::Ranges r;
    // An entry that exists but is empty counts as absent, so the built-in defaults apply to it.
    r.haveTypes =
        Profile::GetBinary(S(k::kStyle), S(k::kUserRangeType) + suffix, r.types) && !r.types.isEmpty();
    r.haveMax =
        Profile::GetBinary(S(k::kStyle), S(k::kUserMaxRange) + suffix, r.maxima) && !r.maxima.isEmpty();
    r.haveMin =
        Profile::GetBinary(S(k::kStyle), S(k::kUserMinRange) + suffix, r.minima) && !r.minima.isEmpty();
    // The reference points into the map; std::map insertions keep it valid until the cache is
    // refilled.
    return d.ranges.emplace(suffix, std::move(r)).first->second;
}

} // namespace

void LoadGraphPrefs(GraphState& state, int languageNumber)
{
    // The copy below goes field by field, so the state's titles, time axis mode, relative start,
    // reserved bytes, reading sum and percentage stay as they were.
    const GraphState& p = Defaults(languageNumber).prefs;
    GraphOptions& o = state.options;
    const GraphOptions& from = p.options;
    o.zoomType = from.zoomType;
    o.plotMethod = from.plotMethod;
    o.axisLabels = from.axisLabels;
    o.printBlackWhite = from.printBlackWhite;
    o.verticalGrid = from.verticalGrid;
    o.horizontalGrid = from.horizontalGrid;
    o.cursorLines = from.cursorLines;
    o.dayTransition = from.dayTransition;
    o.snapCursor = from.snapCursor;
    o.dateAlignment = from.dateAlignment;
    o.showLabels = from.showLabels;
    o.showEvents = from.showEvents;
    o.showGasStatistics = from.showGasStatistics;
    o.statisticsScope = from.statisticsScope;
    o.negativeSuppress = from.negativeSuppress;
    o.borderStyle = from.borderStyle;
    o.viewingStyle = from.viewingStyle;
    o.traceThickness = from.traceThickness;
    o.displayAlarms = from.displayAlarms;
    o.graphStyle = from.graphStyle;
    // Colours and fonts are copied whole, the colours' reserved byte included.
    state.colours = p.colours;
    state.overlayFonts = p.overlayFonts;
    state.separateFonts = p.separateFonts;
    state.gasAction.gasActionFlag = p.gasAction.gasActionFlag;
    state.gasAction.sensorDecayFlag = p.gasAction.sensorDecayFlag;
    state.gasAction.gasActionLevel = p.gasAction.gasActionLevel;
    state.gasAction.decayStartLevel = p.gasAction.decayStartLevel;
    state.gasAction.decayEndLevel = p.gasAction.decayEndLevel;

    // The same cache entry, read again only if the profile changed in between.
    const ProfileDefaults& d = Defaults(languageNumber);
    for (std::size_t i = 0; i < state.traces.size(); ++i) {
        // Trace i takes pair i of the stored texts: with the default colours, trace 0 gets 13.
        state.traces[i]->symbolCode = TraceCodeAt(d.annotations, S(k::kTraceAnnotationDefault), int(i));
        state.traces[i]->colourCode = TraceCodeAt(d.colours, S(k::kTraceColourDefault), int(i));
    }
}

void LoadTitlesAndRanges(GraphState& state, const GraphSessionInfo& info)
{
    // The cache is used whatever language filled it, as long as the profile is unchanged.
    ProfileDefaults& d = CurrentDefaults();
    GraphOptions& o = state.options;
    // A stored title wins over the instrument name; a linearisation log then replaces either with
    // the serial title.
    QString mainTitle = d.haveMainTitle ? d.mainTitle : info.instrumentName;
    if (info.linearisationLog)
        mainTitle = LinearisationTitle(info.firstGasSerial);
    SetText(o.mainTitle, mainTitle);
    SetText(o.subTitle, d.haveSubTitle ? d.subTitle : info.displayName);

    // Range entries are read per device suffix: device 130 reads "Trace User Range Type TB" and
    // its max and min partners.
    const ProfileDefaults::Ranges& r = RangesOf(d, RangeKeySuffix(info.deviceCode));
    // A session with mixed gases ignores stored range types and uses type 1 for every trace.
    const bool haveTypes = r.haveTypes && !info.mixedGases;
    for (std::size_t i = 0; i < state.traces.size(); ++i) {
        GraphTrace& t = *state.traces[i];
        // Type 1 stays when there is no stored type or the blob is too short for trace i; only the
        // low byte is kept.
        std::int32_t type = 1;
        if (haveTypes)
            IntAt(r.types, int(i), type);
        t.userRangeType = std::uint8_t(type & 0xFF);
        // Gas family 99999 forces range type 0, whatever was stored.
        if (info.firstGasFamily == 99999)
            t.userRangeType = 0;
        // Maximum 110 and minimum 10 stay for each trace without a stored double.
        double v = 110.0;
        if (r.haveMax)
            DoubleAt(r.maxima, int(i), v);
        t.userMaximum = v;
        v = 10.0;
        if (r.haveMin)
            DoubleAt(r.minima, int(i), v);
        t.userMinimum = v;
    }

    // These three come from the cached prefs again, over whatever LoadGraphPrefs or the caller
    // left in them.
    const GraphOptions& p = d.prefs.options;
    o.showGasStatistics = p.showGasStatistics;
    o.statisticsScope = p.statisticsScope;
    o.negativeSuppress = p.negativeSuppress;
    // The time axis mode always starts at 0 here; a saved options block can set it again.
    o.timeAxisMode = 0;
    // The session's linear parameters replace the state's; a saved linear block read later can
    // replace them in turn.
    state.linear = info.linear;
}

// Copies options, gas action, view mode, colours and fonts into the block field by field;
// ReadOptionsBlock copies the same fields back, so a field added to one must be added to the
// other.
QByteArray WriteOptionsBlock(const GraphState& state)
{
    const GraphOptions& o = state.options;
    const GasActionRecord& g = state.gasAction;
    SSNGraphOptionsBlock b;
    b.gasActionFlag = g.gasActionFlag;
    b.sensorDecayFlag = g.sensorDecayFlag;
    b.gasActionLevel = g.gasActionLevel;
    b.decayLevelA = g.decayStartLevel;
    b.decayLevelB = g.decayEndLevel;
    b.readingSum = g.readingSum;
    // The percentage is narrowed to 16 bits.
    b.percentAboveGasAction = std::uint16_t(g.gasActionPercentage);
    b.mainTitle = o.mainTitle;
    b.subTitle = o.subTitle;
    b.showGasStatistics = o.showGasStatistics;
    b.statisticsScope = o.statisticsScope;
    b.negativeSuppress = o.negativeSuppress;
    b.reserved1 = o.reserved1004;
    b.borderStyle = o.borderStyle;
    b.viewingStyle = o.viewingStyle;
    b.traceThickness = o.traceThickness;
    b.reserved2 = o.reserved1008;
    b.plotMethod = o.plotMethod;
    b.axisLabels = o.axisLabels;
    b.printBlackAndWhite = o.printBlackWhite;
    b.verticalGridLines = o.verticalGrid;
    b.horizontalGridLines = o.horizontalGrid;
    b.cursorLines = o.cursorLines;
    b.dateAlignment = o.dateAlignment;
    b.showDayTransition = o.dayTransition;
    b.snapCursor = o.snapCursor;
    b.graphStyle = o.graphStyle;
    b.zoomType = o.zoomType;
    b.showLabels = o.showLabels;
    b.showEvents = o.showEvents;
    b.timeAxisMode = o.timeAxisMode;
    // Only the value of relativeStart is written, not its status.
    b.relativeStart = o.relativeStart.value();
    b.displayAlarms = o.displayAlarms;
    b.hasStelOrTwa = state.viewMode.stelTwaFlag;
    b.viewMode = state.viewMode.viewMode;
    // The STEL choice is narrowed to one byte.
    b.stelChannel = std::uint8_t(state.viewMode.stelChoice);
    const GraphColours& c = state.colours;
    b.graphBackColour = c.graphBack;
    b.graphForeColour = c.graphFore;
    b.deskBackColour = c.deskBack;
    b.deskForeColour = c.deskFore;
    b.furtherDisplayByte = c.reserved;
    b.gasTraceColour = c.gasTrace;
    b.quickStyle = c.quickStyle;
    b.gradientMode = c.gradientMode;
    b.overlayFonts = state.overlayFonts;
    b.separateFonts = state.separateFonts;
    QByteArray out;
    // ToBytes fills out with the block's packed form.
    b.ToBytes(out);
    return out;
}

bool ReadOptionsBlock(GraphState& state, const QByteArray& block)
{
    SSNGraphOptionsBlock b;
    // A block FromBytes rejects leaves the state untouched, since nothing is assigned before this
    // check.
    if (!b.FromBytes(block))
        return false;
    GraphOptions& o = state.options;
    GasActionRecord& g = state.gasAction;
    g.gasActionFlag = b.gasActionFlag;
    g.sensorDecayFlag = b.sensorDecayFlag;
    g.gasActionLevel = b.gasActionLevel;
    g.decayStartLevel = b.decayLevelA;
    g.decayEndLevel = b.decayLevelB;
    g.readingSum = b.readingSum;
    g.gasActionPercentage = b.percentAboveGasAction;
    // The titles are copied as raw fields, bytes already in a code page.
    o.mainTitle = b.mainTitle;
    o.subTitle = b.subTitle;
    o.showGasStatistics = b.showGasStatistics;
    o.statisticsScope = b.statisticsScope;
    o.negativeSuppress = b.negativeSuppress;
    o.reserved1004 = b.reserved1;
    o.borderStyle = b.borderStyle;
    o.viewingStyle = b.viewingStyle;
    o.traceThickness = b.traceThickness;
    o.reserved1008 = b.reserved2;
    o.plotMethod = b.plotMethod;
    o.axisLabels = b.axisLabels;
    o.printBlackWhite = b.printBlackAndWhite;
    o.verticalGrid = b.verticalGridLines;
    o.horizontalGrid = b.horizontalGridLines;
    o.cursorLines = b.cursorLines;
    o.dateAlignment = b.dateAlignment;
    o.dayTransition = b.showDayTransition;
    o.snapCursor = b.snapCursor;
    o.graphStyle = b.graphStyle;
    o.zoomType = b.zoomType;
    o.showLabels = b.showLabels;
    o.showEvents = b.showEvents;
    o.timeAxisMode = b.timeAxisMode;
    // The block keeps the value only; its status reads as valid.
    o.relativeStart = OleDateTime(b.relativeStart);
    o.displayAlarms = b.displayAlarms;
    state.viewMode.stelTwaFlag = b.hasStelOrTwa;
    state.viewMode.viewMode = b.viewMode;
    state.viewMode.stelChoice = b.stelChannel;
    GraphColours& c = state.colours;
    c.graphBack = b.graphBackColour;
    c.graphFore = b.graphForeColour;
    c.deskBack = b.deskBackColour;
    c.deskFore = b.deskForeColour;
    c.reserved = b.furtherDisplayByte;
    c.gasTrace = b.gasTraceColour;
    c.quickStyle = b.quickStyle;
    c.gradientMode = b.gradientMode;
    state.overlayFonts = b.overlayFonts;
    state.separateFonts = b.separateFonts;
    return true;
}

QByteArray WriteTraceBlock(const GraphState& state, int trace)
{
    QByteArray out;
    // A trace index out of range gives an empty block.
    if (trace >= 0 && std::size_t(trace) < state.traces.size())
        state.traces[std::size_t(trace)]->SaveToBlocks(out);
    return out;
}

bool ReadTraceBlock(GraphState& state, int trace, const QByteArray& block)
{
    if (trace < 0 || std::size_t(trace) >= state.traces.size())
        return false;
    // The trace loads into a fresh object, so a block that fails to parse leaves the existing
    // trace in place.
    auto loaded = std::make_unique<GraphTrace>();
    if (!loaded->LoadFromBlocks(block))
        return false;
    // A loaded trace's gas index is its position.
    loaded->gasIndex = trace;
    // The mark comes from the trace being replaced, not from the block.
    loaded->marked = state.traces[std::size_t(trace)]->marked;
    // Moving into the unique_ptr destroys the trace it held.
    state.traces[std::size_t(trace)] = std::move(loaded);
    return true;
}

QByteArray WriteLinearParamsBlock(const GraphState& state)
{
    QByteArray out;
    state.linear.ToBytes(out);
    return out;
}

bool ReadLinearParamsBlock(GraphState& state, const QByteArray& block)
{
    return state.linear.FromBytes(block);
}

QByteArray WriteT90Block(const GraphState& state)
{
    QByteArray out;
    state.t90.ToBytes(out);
    return out;
}

bool ReadT90Block(GraphState& state, const QByteArray& block)
{
    return state.t90.FromBytes(block);
}

QByteArray SaveGraphData(const GraphState& state)
{
    FileMan container(0);
    container.SetKind(0);
    // Each trace gets a block, in index order; LoadGraphData matches them back by that order.
    for (std::size_t i = 0; i < state.traces.size(); ++i)
        container.AddBlock(S(kTraceBlock), WriteTraceBlock(state, int(i)));
    container.AddBlock(S(kOptionsBlock), WriteOptionsBlock(state));
    container.AddBlock(S(kLinearBlock), WriteLinearParamsBlock(state));
    container.AddBlock(S(kT90Block), WriteT90Block(state));
    QByteArray out;
    container.Serialize(out);
    return out;
}

bool LoadGraphData(GraphState& state, const QByteArray& data, const GraphSessionInfo& info)
{
    // Profile defaults come first, so the saved blocks below override them and an empty or partial
    // save still gives a complete state.
    LoadGraphPrefs(state, GetLanguageNumber());
    LoadTitlesAndRanges(state, info);
    // Without saved data the state is the profile defaults and the session's titles and ranges.
    if (data.isEmpty())
        return true;
    FileMan container;
    // A container that fails to parse returns false with the defaults already applied.
    if (!container.Parse(data))
        return false;
    // Trace blocks are read by occurrence until FindBlockData finds no more; blocks beyond the
    // state's trace count are skipped, and a block that fails keeps its trace.
    for (int i = 0;; ++i) {
        const QByteArray* block = container.FindBlockData(S(kTraceBlock), i);
        if (!block)
            break;
        if (std::size_t(i) < state.traces.size())
            ReadTraceBlock(state, i, *block);
    }
    if (const QByteArray* block = container.FindBlockData(S(kLinearBlock)))
        ReadLinearParamsBlock(state, *block);
    if (const QByteArray* block = container.FindBlockData(S(kT90Block)))
        ReadT90Block(state, *block);
    // Options are read last, so saved titles and options replace the ones set from the profile.
    if (const QByteArray* block = container.FindBlockData(S(kOptionsBlock)))
        ReadOptionsBlock(state, *block);
    // A linearisation log's title is set again, since the saved options above would otherwise
    // restore the stored title.
    if (info.linearisationLog)
        SetText(state.options.mainTitle, LinearisationTitle(info.firstGasSerial));
    return true;
}

} // namespace graphstate
