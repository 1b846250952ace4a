#pragma once
// "GraphOptionsBlock": the graph view's options for one session, 4098 bytes in six parts written back
// to back (packed, little-endian). Profile keys of the view's defaults in quotes.
//
// Part 1, 36 bytes at 0: 0 u8 gas-action flag | 1 u8 sensor-decay flag | 2 f64 gas-action level |
//   10 f64 decay level A | 18 f64 decay level B | 26 f64 sum of the first trace's readings |
//   34 u16 whole percentage of readings above the gas-action level
// Part 2, 1031 bytes at 36 (offsets within the part): 0 text500 main title | 500 text500 sub title |
//   1000 "Show Gas Statistics" | 1001 statistics scope (0 "Use Screen Data Only", 1 "Use Entire Session") |
//   1002 "Negative Suppress" |
//   1003 reserved | 1004 "Graph Border Style" | 1005 "Graph Viewing Style" | 1006 "Trace thickness" |
//   1007 reserved | 1008 "Graph Plot Mehtod" | 1009 "Graph Axis Labels" | 1010 "Print in B & W Mode" |
//   1011 "Vertical Grid Lines" | 1012 "Horizontal Grid Lines" | 1013 "Graph Cursor Lines" |
//   1014 "Graph Date Alignment" | 1015 "Show Day Transition" | 1016 "Snap Cursor to Data Point" |
//   1017 "Separate Graph Style" | 1018 "Graph Zoom Type" | 1019 "Show Labels" | 1020 "Show Events" |
//   1021 time-axis mode (0 actual, 1 relative from 0:0:0, 2 relative from 1022) (u8 each so far) |
//   1022 f64 relative start date | 1030 u8 "Display Alarms"
// Part 3, 3 bytes at 1067: u8 has STEL or TWA channel | u8 view mode | u8 STEL channel shown
// Part 4, 8 bytes at 1070: graph back, graph fore, desk back, desk fore colours, a further display
//   byte, gas trace colour, quick style, gradient mode (u8 each)
// Part 5, 1510 bytes at 1078 (overlay fonts) and part 6, 1510 bytes at 2588 (separate fonts), each:
//   0 u8 font size | 1 u8 x3 main title bold, italic, underline | 4 text500 main title face |
//   504 u8 x3 sub title style | 507 text500 sub title face | 1007 u8 x3 label style | 1010 text500 label face

#include <array>
#include <cstdint>

#include "data/model/RecordIO.h"

class SSNGraphOptionsBlock
{
public:
    static constexpr int kSize = 4098;

    struct FontStyle
    {
        std::uint8_t bold = 0;
        std::uint8_t italic = 0;
        std::uint8_t underline = 0;
    };
    struct Fonts
    {
        std::uint8_t size = 0;
        FontStyle mainTitle;
        TextField<500> mainTitleFace{};
        FontStyle subTitle;
        TextField<500> subTitleFace{};
        FontStyle label;
        TextField<500> labelFace{};
    };

    SSNGraphOptionsBlock() = default;
    virtual ~SSNGraphOptionsBlock() = default;

    bool ToBytes(QByteArray& out) const;
    // Reads the first 4098 bytes; a shorter block is refused (false, fields unchanged).
    bool FromBytes(const QByteArray& in);

    // Part 1.
    std::uint8_t gasActionFlag = 0;
    std::uint8_t sensorDecayFlag = 0;
    double gasActionLevel = 0.0;
    double decayLevelA = 0.0;
    double decayLevelB = 0.0;
    double readingSum = 0.0;
    std::uint16_t percentAboveGasAction = 0;
    // Part 2.
    TextField<500> mainTitle{};
    TextField<500> subTitle{};
    std::uint8_t showGasStatistics = 0;
    std::uint8_t statisticsScope = 0;
    std::uint8_t negativeSuppress = 0;
    std::uint8_t reserved1 = 0;
    std::uint8_t borderStyle = 0;
    std::uint8_t viewingStyle = 0;
    std::uint8_t traceThickness = 0;
    std::uint8_t reserved2 = 0;
    std::uint8_t plotMethod = 0;
    std::uint8_t axisLabels = 0;
    std::uint8_t printBlackAndWhite = 0;
    std::uint8_t verticalGridLines = 0;
    std::uint8_t horizontalGridLines = 0;
    std::uint8_t cursorLines = 0;
    std::uint8_t dateAlignment = 0;
    std::uint8_t showDayTransition = 0;
    std::uint8_t snapCursor = 0;
    std::uint8_t graphStyle = 0;
    std::uint8_t zoomType = 0;
    std::uint8_t showLabels = 0;
    std::uint8_t showEvents = 0;
    std::uint8_t timeAxisMode = 0;
    double relativeStart = 0.0;
    std::uint8_t displayAlarms = 0;
    // Part 3.
    std::uint8_t hasStelOrTwa = 0;
    std::uint8_t viewMode = 0;
    std::uint8_t stelChannel = 0;
    // Part 4.
    std::uint8_t graphBackColour = 0;
    std::uint8_t graphForeColour = 0;
    std::uint8_t deskBackColour = 0;
    std::uint8_t deskForeColour = 0;
    std::uint8_t furtherDisplayByte = 0;
    std::uint8_t gasTraceColour = 0;
    std::uint8_t quickStyle = 0;
    std::uint8_t gradientMode = 0;
    // Parts 5 and 6.
    Fonts overlayFonts;
    Fonts separateFonts;

private:
    template <class Self, class V> static void Fields(Self& s, V& v)
    {
        v.field(s.gasActionFlag);
        v.field(s.sensorDecayFlag);
        v.field(s.gasActionLevel);
        v.field(s.decayLevelA);
        v.field(s.decayLevelB);
        v.field(s.readingSum);
        v.field(s.percentAboveGasAction);

        v.field(s.mainTitle);
        v.field(s.subTitle);
        for (auto* b :
             {&s.showGasStatistics,   &s.statisticsScope, &s.negativeSuppress,   &s.reserved1,
              &s.borderStyle,         &s.viewingStyle,    &s.traceThickness,     &s.reserved2,
              &s.plotMethod,          &s.axisLabels,      &s.printBlackAndWhite, &s.verticalGridLines,
              &s.horizontalGridLines, &s.cursorLines,     &s.dateAlignment,      &s.showDayTransition,
              &s.snapCursor,          &s.graphStyle,      &s.zoomType,           &s.showLabels,
              &s.showEvents,          &s.timeAxisMode})
            v.field(*b);
        v.field(s.relativeStart);
        v.field(s.displayAlarms);

        v.field(s.hasStelOrTwa);
        v.field(s.viewMode);
        v.field(s.stelChannel);

        for (auto* b : {&s.graphBackColour, &s.graphForeColour, &s.deskBackColour, &s.deskForeColour,
                        &s.furtherDisplayByte, &s.gasTraceColour, &s.quickStyle, &s.gradientMode})
            v.field(*b);

        FontFields(s.overlayFonts, v);
        FontFields(s.separateFonts, v);
    }
    template <class F, class V> static void FontFields(F& f, V& v)
    {
        v.field(f.size);
        StyleFields(f.mainTitle, v);
        v.field(f.mainTitleFace);
        StyleFields(f.subTitle, v);
        v.field(f.subTitleFace);
        StyleFields(f.label, v);
        v.field(f.labelFace);
    }
    template <class S, class V> static void StyleFields(S& st, V& v)
    {
        v.field(st.bold);
        v.field(st.italic);
        v.field(st.underline);
    }
};
