#pragma once
// The per-trace blocks of the graph view's state (packed, little-endian).
//
// "TraceMainBlock", SSNGraphTraceMainBlock, 1046 bytes:
//   0 u8 y-axis index (a per-trace display setting) | 1 u8 hidden flag | 2 u8 second flag (bit 0) |
//   3 i32 highest reading (truncated toward zero) | 7 f64 time of the highest reading |
//   15 i32 lowest reading | 19 f64 time of the lowest reading |
//   27 f64 trace start relative to the session start, days (invalid outside +-3615897) |
//   35 f64 time offset, days | 43 u8 colour code | 44 u8 annotation (symbol) code | 45 u8 gas index |
//   46 text500 short name | 546 text500 name
// "TraceRangeBlock", SSNGraphTraceRangeBlock, 17 bytes: 0 u8 range type | 1 f64 user max | 9 f64 user min
// "TraceZoomBlock", SSNGraphTraceZoomBlock: N x 32 bytes, x-min, x-max, y-min, y-max (f64 each)
// "TraceLabelBlock", SSNGraphTraceLabelBlock: N x 1032 bytes:
//   0 u16 point index | 2 u8 byte field | 3 f64 x value | 11 f64 y value | 19 i16 x offset |
//   21 i16 y offset | 23 u8 event-detail flag | 24 u8 service-event flag | 25 u8 system-event flag |
//   26 u8 production-label flag | 27 u16 slot number | 29 u16 last field | 31 u8 subset index |
//   32 text500 label text | 532 text500 second text

#include <cstdint>
#include <vector>

#include "data/model/RecordIO.h"

class SSNGraphTraceMainBlock
{
public:
    static constexpr int kSize = 1046;
    static constexpr double kRelativeStartLimit = 3615897.0; // days

    SSNGraphTraceMainBlock() = default;
    virtual ~SSNGraphTraceMainBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // Reads the first 1046 bytes; a shorter block is refused (false, fields unchanged). The highest and
    // lowest readings read back signed; the relative start is marked invalid outside the limit.
    bool FromBytes(const QByteArray& in);

    std::uint8_t displaySetting = 0;
    std::uint8_t hidden = 0;
    bool secondFlag = false; // bit 0 of its byte
    std::int32_t highest = 0;
    double highestTime = 0.0;
    std::int32_t lowest = 0;
    double lowestTime = 0.0;
    double relativeStart = 0.0;
    bool relativeStartValid = true;
    double timeOffset = 0.0;
    std::uint8_t colourCode = 0;
    std::uint8_t annotationCode = 0;
    std::uint8_t gasIndex = 0;
    TextField<500> shortName{};
    TextField<500> name{};

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.displaySetting);
        v.field(s.hidden);
        v.field(s.secondFlag);
        v.field(s.highest);
        v.field(s.highestTime);
        v.field(s.lowest);
        v.field(s.lowestTime);
        v.field(s.relativeStart);
        v.field(s.timeOffset);
        v.field(s.colourCode);
        v.field(s.annotationCode);
        v.field(s.gasIndex);
        v.field(s.shortName);
        v.field(s.name);
    }
};

class SSNGraphTraceRangeBlock
{
public:
    static constexpr int kSize = 17;

    SSNGraphTraceRangeBlock() = default;
    virtual ~SSNGraphTraceRangeBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // Exactly 17 bytes, else false and nothing read.
    bool FromBytes(const QByteArray& in);

    std::uint8_t rangeType = 0;
    double userMaximum = 0.0;
    double userMinimum = 0.0;
};

class SSNGraphTraceZoomBlock
{
public:
    struct ZOOM_INFO
    {
        double xMin = 0.0;
        double xMax = 0.0;
        double yMin = 0.0;
        double yMax = 0.0;
    };
    static constexpr int kEntrySize = 32;

    SSNGraphTraceZoomBlock() = default;
    virtual ~SSNGraphTraceZoomBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // size / 32 entries (a trailing part is ignored). Always true.
    bool FromBytes(const QByteArray& in);

    std::vector<ZOOM_INFO> entries;
};

class SSNGraphTraceLabelBlock
{
public:
    // One label of a trace in its file form (the graph view's label record).
    struct LABEL_INFO
    {
        std::uint16_t pointIndex = 0;
        std::uint8_t byteField = 0;
        double xValue = 0.0;
        double yValue = 0.0;
        std::int16_t xOffset = 0;
        std::int16_t yOffset = 0;
        std::uint8_t eventDetailFlag = 0;
        std::uint8_t serviceEventFlag = 0;
        std::uint8_t systemEventFlag = 0;
        std::uint8_t productionLabelFlag = 0;
        std::uint16_t slotNumber = 0;
        std::uint16_t lastField = 0;
        std::uint8_t subsetIndex = 0;
        TextField<500> text{};
        TextField<500> secondText{};
    };
    static constexpr int kRecordSize = 1032;

    SSNGraphTraceLabelBlock() = default;
    virtual ~SSNGraphTraceLabelBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // size / 1032 records (a trailing part is ignored). Always true.
    bool FromBytes(const QByteArray& in);

    std::vector<LABEL_INFO> labels;
};
