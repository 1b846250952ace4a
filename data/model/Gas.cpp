/*
 * Holds one gas channel of a session: its reading words, times, scaling, peaks, alarm levels and
 * events, with display answers that differ by instrument family. SetData installs times and words
 * together and drops the cached timeline; Timeline compares a key of buffer, size, start, step,
 * gap coding and count scale on each call and rebuilds only when it changes. TimeToIndex,
 * GetValueAtTime and GetLastSampleTime all go through that timeline. A time offset, when set,
 * shifts start, end and peak times alike.
 */
#include "data/model/Gas.h"

#include <algorithm>
#include <cmath>

#include <boost/make_shared.hpp>

#include <QDateTime>

#include "data/model/ModelTime.h"
#include "platform/CodePage.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace {

// The default event: type 14, code 14, every time field 0 (so its time is invalid), family 0.
EventPtr MakeDefaultEvent()
{
    // Type 14 with family 0 is not a system event, so its description comes from GetEventName.
    return boost::make_shared<Event>((14u << 16) | (14u << 20), 0u, 0);
}

float TenToThe(int places)
{
    float d = 1.0f;
    for (int i = 0; i < places; ++i)
        d *= 10.0f;
    return d;
}

} // namespace

// A sensor code of 0 marks the gas as sensorless, which blocks peak setting and changes units and
// names in several families; a null readings pointer is replaced by an empty vector.
Gas::Gas(int sensorCode, int dataType, int logInterval, std::uint16_t range, int unitsCode, int furtherValue,
         int extraFlag, ReadingsPtr readings)
    : m_extraFlag(extraFlag), m_furtherValue(furtherValue), m_dataType(dataType), m_sensorCode(sensorCode),
      m_logInterval(logInterval), m_start(ModelTime::PlaceholderStart()), m_end(ModelTime::PlaceholderEnd()),
      m_readings(readings ? std::move(readings) : boost::make_shared<Readings>()),
      m_noSensor(sensorCode == 0), m_range(range), m_unitsCode(unitsCode)
{
}

Gas::~Gas() = default;

GasPtr Gas::Clone() const
{
    // The copy gets its own copy of the words, so later edits do not reach this gas; events,
    // peaks, alarm levels, time offset, join flags and format version keep what the constructor
    // gives.
    GasPtr copy(
        new Gas(0, 0, 0, 0, 0, 0, 0, boost::make_shared<Readings>(m_readings ? *m_readings : Readings())));
    copy->m_start = m_start;
    copy->m_end = m_end;
    copy->m_unitsCode = m_unitsCode;
    copy->m_divisor = m_divisor;
    copy->m_decimalPlaces = m_decimalPlaces;
    copy->m_furtherValue = m_furtherValue;
    copy->m_logInterval = m_logInterval;
    copy->m_noSensor = m_noSensor;
    copy->m_range = m_range;
    copy->m_dataType = m_dataType;
    copy->m_sensorCode = m_sensorCode;
    copy->m_extraFlag = m_extraFlag;
    copy->m_family = m_family;
    copy->m_storedName = m_storedName;
    copy->m_originText = m_originText;
    return copy;
}

void Gas::SetData(const OleDateTime& start, const OleDateTime& end, const ReadingsPtr& readings,
                  int decimalPlaces, int family)
{
    m_start = start;
    m_end = end;
    m_readings = readings ? readings : boost::make_shared<Readings>();
    m_family = family;
    ForgetTimeline();
    // Family 4 without a sensor is held at 1 place, divisor 10, whatever the caller passes.
    SetDecimalPlaces(family == 4 && m_noSensor ? 1 : decimalPlaces);
}

void Gas::SetDecimalPlaces(int places)
{
    // Example: -1 gives 0 places and divisor 1.
    m_decimalPlaces = std::clamp(places, 0, kMaxDecimalPlaces);
    m_divisor = TenToThe(m_decimalPlaces);
}

void Gas::SetTimes(const OleDateTime& start, const OleDateTime& end)
{
    m_start = start;
    m_end = end;
}

void Gas::SetReadings(const Readings& words)
{
    if (!m_readings)
        m_readings.reset(new Readings);
    // assign keeps the same vector, so the timeline key would see the same address and, for an
    // equal length, the same size; the key alone would not notice the new words.
    m_readings->assign(words.begin(), words.end());
    ForgetTimeline();
}

void Gas::SetReadings(Readings&& words)
{
    if (!m_readings)
        m_readings.reset(new Readings);
    *m_readings = std::move(words);
    ForgetTimeline();
}

void Gas::SetAlarmLevels(std::uint16_t highNonLatching, std::uint16_t lowNonLatching,
                         std::uint16_t highLatching, std::uint16_t lowLatching)
{
    m_highNonLatching = highNonLatching;
    m_lowNonLatching = lowNonLatching;
    m_highLatching = highLatching;
    m_lowLatching = lowLatching;
}

void Gas::SetPeakHigh(std::int16_t value, std::uint32_t seconds)
{
    if (m_noSensor)
        return;
    m_peakHigh = value;
    m_peakHighSeconds = seconds;
}

void Gas::SetPeakLow(std::int16_t value, std::uint32_t seconds)
{
    if (m_noSensor)
        return;
    m_peakLow = value;
    m_peakLowSeconds = seconds;
}

void Gas::SetHighPeakFromTimes(std::int16_t value, std::time_t moment, const OleDateTime& date)
{
    const OleDateTime momentDate =
        OleDateTime::fromQDateTime(QDateTime::fromSecsSinceEpoch(qint64(moment), Qt::LocalTime));
    m_peakHigh = value;
    // Seconds from the peak moment, taken in local time, to `date`: a moment one hour earlier
    // gives 3600.
    m_peakHighSeconds = std::uint32_t(std::lround((date - momentDate).days() * 86400.0));
}

void Gas::AddEvent(const EventPtr& event)
{
    if (!event)
        return;
    m_events.push_back(event);
    // Each event adds to one count only, so the alarm and event counts sum to the number of events
    // held.
    if (event->IsAlarm())
        ++m_alarmCount;
    else
        ++m_eventCount;
}

void Gas::ClearEvents()
{
    m_events.clear();
    m_alarmCount = 0;
    m_eventCount = 0;
}

float Gas::GetReadingAt(int index, int family) const
{
    if (index < 0 || index >= GetReadingCount())
        return 0.0f;
    return WordValue((*m_readings)[std::size_t(index)], family);
}

float Gas::GetScaledReadingAt(int index) const
{
    if (index < 0 || index >= GetReadingCount())
        return 0.0f;
    return ScaledWordValue((*m_readings)[std::size_t(index)]);
}

OleDateTime Gas::GetStartTime() const
{
    // The offset's value is added as a span, so every start-based and end-based time moves by the
    // same amount.
    return m_hasTimeOffset ? m_start + OleDateTimeSpan(m_timeOffset.value()) : m_start;
}

OleDateTime Gas::GetEndTime() const
{
    return m_hasTimeOffset ? m_end + OleDateTimeSpan(m_timeOffset.value()) : m_end;
}

OleDateTime Gas::GetTimeOffset() const
{
    return m_hasTimeOffset ? m_timeOffset : OleDateTime(0.0);
}

OleDateTime Gas::GetLastSampleTime() const
{
    const std::shared_ptr<const ReadingTimeline> line = Timeline();
    if (line->ReadingCount() == 0)
        return GetStartTime() + ModelTime::SecondsSpan((long long)(GetReadingCount() - 1) * m_logInterval);
    return OleDateTime(line->LastTime());
}

ReadingTimeline::GapCoding Gas::GapCoding() const
{
    // kJoined alone gives StepCount; kJoined with kJoinedClockGaps, or neither flag, gives
    // ClockJump.
    return (m_joined & kJoined) && !(m_joined & kJoinedClockGaps) ? ReadingTimeline::GapCoding::StepCount
                                                                  : ReadingTimeline::GapCoding::ClockJump;
}

std::shared_ptr<const ReadingTimeline> Gas::Timeline(int stepSeconds) const
{
    TimelineKey key;
    // The key holds the buffer's address and size, so a new buffer, added words or a new start,
    // step, coding or scale rebuild the line; countScale keeps its default for ClockJump.
    key.words = m_readings.get();
    key.size = m_readings ? m_readings->size() : 0;
    key.start = GetStartTime().value();
    key.step = stepSeconds;
    key.coding = GapCoding();
    if (key.coding == ReadingTimeline::GapCoding::StepCount) {
        // Count words are read in tenths and multiplied by the gas's divisor: 10 for family 1, else 10
        // to the power of the decimal places.
        key.countScale = m_family == 1 ? 10.0 : std::pow(10.0, GetDecimalPlaces());
    }
    if (!m_timeline || !(key == m_timelineKey)) {
        const double step = ModelTime::SecondsSpan(stepSeconds).days();
        m_timeline = std::make_shared<const ReadingTimeline>(
            m_readings ? m_readings->data() : nullptr, key.size, key.start, step, key.coding, key.countScale);
        m_timelineKey = key;
    }
    return m_timeline;
}

int Gas::TimeToIndex(OleDateTime& t, int stepSeconds) const
{
    const std::shared_ptr<const ReadingTimeline> line = Timeline(stepSeconds);
    // With no readings on the line the index is 0, or -1 when the gas has no words at all.
    if (line->ReadingCount() == 0)
        return GetReadingCount() > 0 ? 0 : -1;
    // Before the start, t snaps to the first reading's time.
    if (t < GetStartTime()) {
        const int first = line->ReadingAtOrAfter(0);
        t = OleDateTime(line->TimeOf(first));
        return first;
    }
    // An invalid t or start leaves t unchanged and gives 0.
    if (!t.isValid() || !GetStartTime().isValid())
        return 0;
    // From half a step before the last reading on, t becomes the end time and the index the last
    // reading on the line.
    if (t.value() >= line->LastTime() - line->Step() / 2.0) {
        t = GetEndTime();
        return line->ReadingAtOrBefore(line->WordCount() - 1);
    }
    // Otherwise t snaps to the nearest reading's time.
    double snapped = 0.0;
    const int index = line->Nearest(t.value(), &snapped);
    t = OleDateTime(snapped);
    return index;
}

float Gas::GetValueAtTime(const OleDateTime& t) const
{
    const std::shared_ptr<const ReadingTimeline> line = Timeline();
    // Past the last reading, or past the last word counted a step each (a gap that ends the log).
    const OleDateTime wordsEnd =
        GetStartTime() + ModelTime::SecondsSpan((long long)(GetReadingCount() - 1) * m_logInterval);
    if (t < GetStartTime() || (t > GetLastSampleTime() && t > wordsEnd))
        return 0.0f;
    // Inside a gap (more than half a step from every reading) the gap value is shown.
    const int index = line->ShownAt(t.value());
    return index < 0 ? kMarkerValue : GetReadingAt(index, m_family);
}

float Gas::GetPeakHigh() const
{
    // Family 1 with a sensor shows tenths whatever its places: a stored 235 reads 23.5.
    if (m_family == 1 && !m_noSensor)
        return float(m_peakHigh) / 10.0f;
    // Others divide by 10 to the places: 235 with 2 places reads 2.35.
    return float(m_peakHigh) / m_divisor;
}

float Gas::GetPeakLow() const
{
    return float(m_peakLow) / m_divisor;
}

OleDateTime Gas::GetPeakHighTime() const
{
    // Family 6 counts peak seconds forward from the start, with data type 5 putting the high peak
    // at the end; other families count back from the end.
    if (m_family == 6) {
        if (m_dataType == 5)
            return GetEndTime();
        return GetStartTime() + ModelTime::PeakSecondsSpan(m_peakHighSeconds);
    }
    return GetEndTime() - ModelTime::PeakSecondsSpan(m_peakHighSeconds);
}

OleDateTime Gas::GetPeakLowTime() const
{
    if (m_family == 6)
        return GetStartTime() + ModelTime::PeakSecondsSpan(m_peakLowSeconds);
    return GetEndTime() - ModelTime::PeakSecondsSpan(m_peakLowSeconds);
}

int Gas::GetDisplayDivisor() const
{
    if (m_family == 1)
        return 10;
    return int(m_divisor);
}

bool Gas::IsLowBattery() const
{
    // A battery sensor whose first word is 100 or less, or with no words, reads as a percentage:
    // units code 8, range 100, 0 places.
    return m_sensorCode == kBatterySensor && (GetReadingCount() == 0 || (*m_readings)[0] <= 100);
}

int Gas::GetDecimalPlaces() const
{
    if (IsLowBattery())
        return 0;
    // Writes m_decimalPlaces from a const method, so once this rule applies later reads also
    // return 1.
    if ((m_family == 1 && (m_decimalPlaces > 0 || m_noSensor)) || (m_family == 4 && m_noSensor))
        m_decimalPlaces = 1;
    return m_decimalPlaces;
}

int Gas::GetUnitsCode() const
{
    if (IsLowBattery())
        return 8;
    // Family 4 without a sensor reads a temperature: any code below 5 shows as 5, Celsius.
    if (m_family == 4 && m_noSensor && m_unitsCode < 5)
        return 5;
    return m_unitsCode;
}

std::uint16_t Gas::GetRange() const
{
    return IsLowBattery() ? 100 : m_range;
}

int Gas::GetSensorCodeForDisplay() const
{
    if (m_family == 3 && m_noSensor)
        return 31;
    if (m_sensorCode == 2 && m_dataType == 2)
        return 18;
    return m_sensorCode;
}

namespace {

QString BatteryText(bool lowBattery)
{
    // A first word of 100 or less is a percentage, above it volts.
    return TranslateText(lowBattery ? QStringLiteral("Battery %") : QStringLiteral("Battery Volts"));
}

} // namespace

std::optional<QString> Gas::NameAndUnitsText() const
{
    // Covers battery, family 6, CSV 5300 and sensorless family 3 gases; std::nullopt leaves
    // GetName and GetUnitsText to build their own text.
    if (m_family == 7 && m_sensorCode == kBatterySensor)
        return BatteryText(IsLowBattery());
    if (m_family == 6 || m_family == 99999)
        return m_storedName;
    if (m_family == 3 && m_noSensor)
        return TranslateText(QStringLiteral("Battery Volts"));
    return std::nullopt;
}

QString Gas::GetName() const
{
    if (const std::optional<QString> text = NameAndUnitsText())
        return *text;
    if (m_family == 4 && m_sensorCode == 2)
        return GetUnitsText() + QStringLiteral(" - ") + GetUnitsName(m_dataType);
    return GetGasName(m_sensorCode) + QStringLiteral(" - ") + GetUnitsName(m_dataType);
}

QString Gas::GetUnitsText() const
{
    if (const std::optional<QString> text = NameAndUnitsText())
        return *text;
    if (m_family == 4 && m_formatVersion > 10)
        return m_storedName;
    if (m_family == 3 && GetUnitsCode() == 2)
        return QStringLiteral("LEL");
    return GetGasShortName(m_sensorCode);
}

QString Gas::GetTraceLabel() const
{
    const QString instantaneous = TranslateText(QStringLiteral("Instantaneous"));
    if (m_family == 6 || m_family == 99999)
        return m_storedName;
    if (m_family == 3 && m_noSensor)
        return TranslateText(QStringLiteral("Battery Volts"));
    // Data types 4 and 5 take the plain gas name before any family rule.
    if (m_dataType == 4 || m_dataType == 5)
        return GetGasName(m_sensorCode) + QStringLiteral(" - ") + GetUnitsName(m_dataType);
    if (m_family == 4 && m_sensorCode == 2)
        return GetUnitsText() + QStringLiteral(" - ") + instantaneous;
    // Family 3 sensor 2 labels by units: 2 as LEL, 1 as VOL, others by units text.
    if (m_family == 3 && m_sensorCode == 2) {
        const int units = GetUnitsCode();
        if (units == 2)
            return QStringLiteral("LEL - ") + instantaneous;
        if (units == 1)
            return QStringLiteral("VOL - ") + instantaneous;
        return GetUnitsText() + QStringLiteral(" - ") + instantaneous;
    }
    return GetGasName(m_sensorCode) + QStringLiteral(" - ") + instantaneous;
}

EventPtr Gas::GetEvent(int index) const
{
    if (index < 0 || index >= int(m_events.size())) {
        // call_once builds the shared default event once even with several callers, and every
        // out-of-range index gets that same object.
        std::call_once(m_defaultEventMade, [this] { m_defaultEvent = MakeDefaultEvent(); });
        return m_defaultEvent;
    }
    return m_events[std::size_t(index)];
}

QString Gas::TextFromBytes(const std::uint8_t* bytes, int width)
{
    return CodePage::fieldToString(std::span<const std::uint8_t>(bytes, std::size_t(width)),
                                   GetLanguageCodePage());
}

void Gas::TextToBytes(const QString& text, std::uint8_t* destination, int width)
{
    CodePage::stringToField(text, std::span<std::uint8_t>(destination, std::size_t(width)),
                            GetLanguageCodePage());
}
