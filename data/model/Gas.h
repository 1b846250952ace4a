#pragma once
// One logged channel of a session: one sensor (or the battery, temperature or signal channel) logging
// one kind of value at a fixed step from its start time.
//
// Readings are the raw unsigned 16-bit words the instrument logged, one per log interval from
// GetStartTime():
//   0x8000            a gap marker, followed by two words hi, lo: the clock jumps by
//                     (hi x 65536 + lo) x 10 s before the next reading; conversions give -3000
//                     (an earlier join's gas codes its gaps in four words: ReadingTimeline.h)
//   bit 15 set        the negative value word - 65536
//   other             the value times the divisor (10 to the power of the decimal places)
// Which words are readings and when each was logged is Timeline(); the marker and its words are no
// readings. Alarm levels and peaks are raw words on the same scale.
//
// Ownership and threads: always held through boost::shared_ptr; one gas may belong to several
// sessions (Session::Clone). The readings array is shared (GetReadings hands out the same array,
// SetData adopts the caller's). Built on a log-parse worker, used afterwards on the user-interface
// thread only; no lock. The timeline is made on first use and kept until the readings, times,
// interval or joined flag change through this class (the words of the shared array are not changed in
// place once a gas is built).

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <boost/shared_ptr.hpp>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "data/core/ContainerWriter.h"
#include "data/model/Event.h"
#include "data/model/ReadingTimeline.h"
#include "data/model/Readings.h"
#include "platform/OleDateTime.h"

class ArchiveStream;
class BlockCopier;

class Gas
{
public:
    static constexpr std::uint16_t kMarkerWord = 0x8000;
    static constexpr float kMarkerValue = -3000.0f;
    static constexpr int kBatterySensor = 24;
    // Joined flag bits: kJoined marks a gas built by joining sessions; kJoinedClockGaps is added by this
    // program's join, whose gaps are clock jumps (marker, hi, lo) as in a logged gas. A joined gas
    // without it codes each gap as the marker and four count words (earlier joins).
    static constexpr int kJoined = 1;
    static constexpr int kJoinedClockGaps = 2;
    // The most decimal places a gas's readings carry: a reading word holds at most five digits. The
    // units log 0 to 3; a stored places byte above this is damage (the readers refuse the gas), and
    // SetDecimalPlaces holds the places within it.
    static constexpr int kMaxDecimalPlaces = 5;

    // `readings` is the gas's readings array from the start (shared, as SetData adopts it); a new empty
    // array when none is given.
    Gas(int sensorCode, int dataType, int logInterval, std::uint16_t range, int unitsCode, int furtherValue,
        int extraFlag, ReadingsPtr readings = {});
    virtual ~Gas();

    Gas(const Gas&) = delete;
    Gas& operator=(const Gas&) = delete;

    // A new gas with the times, units, scaling, readings (copied), names and identity of this one;
    // alarm levels, peaks, events, time offset, join members, serial word and format version are those
    // of a new gas.
    boost::shared_ptr<Gas> Clone() const;

    // Setting up.
    void SetData(const OleDateTime& start, const OleDateTime& end, const ReadingsPtr& readings,
                 int decimalPlaces, int family);
    // Places outside 0..kMaxDecimalPlaces are held within it.
    void SetDecimalPlaces(int places);
    void SetTimes(const OleDateTime& start, const OleDateTime& end);
    void SetStartTime(const OleDateTime& start)
    {
        m_start = start;
        ForgetTimeline();
    }
    void SetEndTime(const OleDateTime& end) { m_end = end; }
    // The readings array keeps its identity (holders of GetReadings() see the new words); the moving
    // form takes the words' storage instead of copying them.
    void SetReadings(const Readings& words);
    void SetReadings(Readings&& words);
    void SetAlarmLevels(std::uint16_t highNonLatching, std::uint16_t lowNonLatching,
                        std::uint16_t highLatching, std::uint16_t lowLatching);
    void SetPeakHigh(std::int16_t value, std::uint32_t seconds);
    void SetPeakLow(std::int16_t value, std::uint32_t seconds);
    // The moment is converted to a date through the local time zone.
    void SetHighPeakFromTimes(std::int16_t value, std::time_t moment, const OleDateTime& date);
    void SetFamily(int family)
    {
        m_family = family;
        ForgetTimeline();
    }
    void SetGasName(const QString& name) { m_storedName = name; }
    void SetFormatVersion(int version) { m_formatVersion = version; }
    void SetOriginText(const QString& text) { m_originText = text; }
    void SetTimeOffset(const OleDateTime& offset)
    {
        m_timeOffset = offset;
        ForgetTimeline();
    }
    void SetHasTimeOffset(bool on)
    {
        m_hasTimeOffset = on;
        ForgetTimeline();
    }
    void SetJoined(int flag)
    {
        m_joined = flag & 0xFF;
        ForgetTimeline();
    }
    void SetLogInterval(int seconds)
    {
        m_logInterval = seconds;
        ForgetTimeline();
    }
    void SetJoinedSampleTotal(int n) { m_joinedSampleTotal = n; }
    void SetJoinedSampleCount(int n) { m_joinedSampleCount = n; }
    void SetSerialWord(std::uint32_t word) { m_serialWord = word; }
    void AddEvent(const EventPtr& event);

    // Readings.
    ReadingsPtr GetReadings() const { return m_readings; }
    int GetReadingCount() const { return m_readings ? int(m_readings->size()) : 0; }
    float GetReadingAt(int index, int family) const;
    float GetScaledReadingAt(int index) const;
    // The value of one reading word as GetReadingAt and GetScaledReadingAt give it (for loops that
    // walk the readings array themselves).
    float WordValue(std::uint16_t w, int family) const
    {
        if (w == kMarkerWord)
            return kMarkerValue;
        if (family == 1) {
            if (w & 0x8000)
                return float((int(w) - 65536) / 10.0);
            return float(w / 10.0);
        }
        if (w & 0x8000)
            return float(int(w) - 65536) / m_divisor;
        if (m_sensorCode == kBatterySensor && w <= 100)
            return float(w);
        return float(w) / m_divisor;
    }
    float ScaledWordValue(std::uint16_t w) const
    {
        const int value = (w & 0x8000) ? int(w) - 65536 : int(w);
        if (m_family == 1)
            return float(value / 10); // integer division, truncated toward zero
        return float(value) / m_divisor;
    }
    float GetValueAtTime(const OleDateTime& t) const;

    // Times (with the time offset while it is switched on).
    OleDateTime GetStartTime() const;
    OleDateTime GetEndTime() const;
    OleDateTime GetStoredStartTime() const { return m_start; }
    OleDateTime GetStoredEndTime() const { return m_end; }
    OleDateTime GetTimeOffset() const;
    OleDateTime GetStoredTimeOffset() const { return m_timeOffset; }
    bool HasTimeOffset() const { return m_hasTimeOffset; }
    // The time of the last reading (gaps honoured).
    OleDateTime GetLastSampleTime() const;
    // Snaps t to the nearest reading's time and returns that reading's index (never a gap word): before
    // the first reading, the first; within half a step of the last or later, the last, with t moved to
    // the end time. -1 without readings.
    int TimeToIndex(OleDateTime& t) const { return TimeToIndex(t, m_logInterval); }
    // The same with the readings stepped by `stepSeconds` (Timeline(stepSeconds)).
    int TimeToIndex(OleDateTime& t, int stepSeconds) const;
    // When each reading was logged, stepped by the log interval or by `stepSeconds` (a joined session
    // steps its gas by its first part interval). Shared and kept: cheap to ask again.
    std::shared_ptr<const ReadingTimeline> Timeline() const { return Timeline(m_logInterval); }
    std::shared_ptr<const ReadingTimeline> Timeline(int stepSeconds) const;
    // The gap coding of this gas's readings.
    ReadingTimeline::GapCoding GapCoding() const;

    int GetLogInterval() const { return m_logInterval; }
    int GetDataType() const { return m_dataType; }
    int GetSensorCode() const { return m_sensorCode; }
    int GetFamily() const { return m_family; }
    int GetExtraFlag() const { return m_extraFlag; }
    int GetFurtherValue() const { return m_furtherValue; }
    bool IsNoSensor() const { return m_noSensor; }
    bool IsJoined() const { return m_joined != 0; }
    int GetJoinedFlag() const { return m_joined; }
    int GetJoinedSampleTotal() const { return m_joinedSampleTotal; }
    int GetJoinedSampleCount() const { return m_joinedSampleCount; }
    QString GetOriginText() const { return m_originText; }
    QString GetStoredName() const { return m_storedName; }
    int GetFormatVersion() const { return m_formatVersion; }
    std::uint32_t GetSerialWord() const { return m_serialWord; }
    float GetDivisor() const { return m_divisor; }
    int GetStoredDecimalPlaces() const { return m_decimalPlaces; }
    std::uint16_t GetStoredRange() const { return m_range; }
    int GetStoredUnitsCode() const { return m_unitsCode; }

    std::uint16_t GetHighNonLatchingAlarm() const { return m_highNonLatching; }
    std::uint16_t GetHighLatchingAlarm() const { return m_highLatching; }
    std::uint16_t GetLowNonLatchingAlarm() const { return m_lowNonLatching; }
    std::uint16_t GetLowLatchingAlarm() const { return m_lowLatching; }

    float GetPeakHigh() const;
    float GetPeakLow() const;
    std::int16_t GetPeakHighValue() const { return m_peakHigh; }
    std::uint32_t GetPeakHighSeconds() const { return m_peakHighSeconds; }
    std::int16_t GetPeakLowValue() const { return m_peakLow; }
    std::uint32_t GetPeakLowSeconds() const { return m_peakLowSeconds; }
    OleDateTime GetPeakHighTime() const;
    OleDateTime GetPeakLowTime() const;

    int GetDisplayDivisor() const;
    // May store 1 as the decimal places (family 1 with places or without sensor, family 4 without).
    int GetDecimalPlaces() const;
    int GetUnitsCode() const;
    std::uint16_t GetRange() const;
    int GetSensorCodeForDisplay() const;

    QString GetName() const;
    QString GetUnitsText() const;
    QString GetTraceLabel() const;

    EventPtr GetEvent(int index) const;
    int GetAlarmCount() const { return m_alarmCount; }
    int GetEventCount() const { return m_eventCount; }
    int GetAllEventCount() const { return int(m_events.size()); }

    // Linearisation values of the older archive form, kept as read (nothing else uses them).
    const std::vector<double>& GetArchiveLinearValues() const { return m_archiveLinearValues; }
    std::uint32_t GetArchiveLinearWord() const { return m_archiveLinearWord; }

    // Fixed-width multibyte texts in the code page of the user-interface language.
    static QString TextFromBytes(const std::uint8_t* bytes, int width);
    static void TextToBytes(const QString& text, std::uint8_t* destination, int width);

    // Storage: the gas container (a "GasBlock" of the session container) and the older archive form.
    // The readers return false, reading nothing past the bytes, for a container that does not parse,
    // a missing block, a record shorter than its layout or an event block of a wrong size.
    // The gas container as a one-pass writer: the readings go from the shared word array straight to
    // the sink when the container is written (the writer keeps the array alive).
    ContainerWriter StorageWriter() const;
    bool SaveToBlock(QByteArray& out) const;
    // Reads the gas container in place: only the readings are copied, once, straight into their array;
    // through `copier` when given (a container viewed in an image of its file that leaves them out
    // reads them from the file, BlockCopier.h), from the viewed bytes otherwise. The gas is unchanged when it fails.
    bool LoadFromBlock(QByteArrayView bytes, int kind, const BlockCopier* copier = nullptr);
    bool WriteInfoBlock(QByteArray& out) const;
    bool WriteReadingsBlock(QByteArray& out) const;
    bool WriteEventBlock(QByteArray& out) const;
    bool ReadInfoBlock(const QByteArray& block);
    bool ReadReadingsBlock(const QByteArray& block);
    bool ReadEventBlock(const QByteArray& block, int kind);
    // Reads the older archive form of a gas (the format version set first decides the layout).
    // Throws ArchiveStream::EndOfFile when the archive ends early.
    void Serialize(ArchiveStream& archive);

private:
    bool IsLowBattery() const; // battery channel with no readings or a first word of 100 or less
    // The text that is both the name and the units text of a family-7 battery trace, of a gas with a
    // stored name (families 6 and 99999) and of the family-3 no-sensor trace; none for other gases.
    std::optional<QString> NameAndUnitsText() const;
    void ClearEvents();
    void ForgetTimeline() { m_timeline.reset(); }

    std::uint32_t m_serialWord = 0;
    int m_extraFlag = 0;
    int m_furtherValue = 0;
    mutable int m_decimalPlaces = 0;
    float m_divisor = 1.0f;
    std::uint16_t m_highNonLatching = 0;
    std::uint16_t m_highLatching = 0;
    std::uint16_t m_lowNonLatching = 0;
    std::uint16_t m_lowLatching = 0;
    int m_dataType = 0;
    // The event answered for an index outside the list, made when first asked for.
    mutable std::once_flag m_defaultEventMade;
    mutable EventPtr m_defaultEvent;
    int m_sensorCode = 0;
    int m_logInterval = 0;
    int m_eventCount = 0;
    int m_alarmCount = 0;
    std::vector<EventPtr> m_events;
    OleDateTime m_start;
    OleDateTime m_end;
    ReadingsPtr m_readings;
    std::int16_t m_peakHigh = 0;
    std::uint32_t m_peakHighSeconds = 0;
    std::int16_t m_peakLow = 0;
    std::uint32_t m_peakLowSeconds = 0;
    bool m_noSensor = false;
    std::uint16_t m_range = 0;
    int m_unitsCode = 0;
    int m_family = 0;
    OleDateTime m_timeOffset;
    int m_formatVersion = 15;
    QString m_originText;
    QString m_storedName;
    int m_joined = 0;
    int m_joinedSampleTotal = 0;
    int m_joinedSampleCount = 0;
    bool m_hasTimeOffset = false;
    std::vector<double> m_archiveLinearValues;
    std::uint32_t m_archiveLinearWord = 0;
    // The timeline last made and what it was made from (user-interface thread).
    struct TimelineKey
    {
        const Readings* words = nullptr;
        std::size_t size = 0;
        double start = 0.0;
        int step = 0;
        ReadingTimeline::GapCoding coding = ReadingTimeline::GapCoding::ClockJump;
        double countScale = 0.0;
        bool operator==(const TimelineKey&) const = default;
    };
    mutable std::shared_ptr<const ReadingTimeline> m_timeline;
    mutable TimelineKey m_timelineKey;
};

using GasPtr = boost::shared_ptr<Gas>;
