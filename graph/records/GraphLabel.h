#pragma once
// One text label attached to a data point of a graph trace. The record is the label's packed file
// form ("TraceLabelBlock", data/model/SSNGraphTraceBlocks.h); it is refilled from the members when the
// label is written (Pack) and unpacked into them when it is read (Unpack). No other code uses it.
//
// Texts are 8-bit in the file, in the code page of the chosen language, zero-terminated in 500-byte
// fields; a longer text is cut at a character boundary.
// Plain value type; user-interface thread only (as every graph record).

#include <cstdint>
#include <functional>

#include <QString>

#include "data/model/SSNGraphTraceBlocks.h"

class GraphLabel
{
public:
    using LABEL_INFO = SSNGraphTraceLabelBlock::LABEL_INFO;

    GraphLabel() = default;
    GraphLabel(const GraphLabel&) = default;
    GraphLabel& operator=(const GraphLabel&) = default;
    virtual ~GraphLabel() = default;

    // Members -> record, texts converted with `codePage`.
    void Pack(int codePage);
    // Record -> members.
    void Unpack(int codePage);

    // The full index of a saved label's point in a trace of `count` points. The file keeps only the
    // index's low 16 bits, and the point's time (OLE date) in the label's x value: of the points with
    // those low bits, the one whose time (`timeOf`) is nearest the saved time. A label saved without a
    // time (0) keeps the stored index, as does one whose low bits name no point.
    static int FullPointIndex(int storedLowBits, double savedTime, int count,
                              const std::function<double(int)>& timeOf);

    // True for labels made from the session's events each time they are drawn (never saved, never
    // picked with the mouse).
    bool IsEventLabel() const { return systemEventFlag != 0 || eventDetailFlag != 0; }

    LABEL_INFO record{};
    QString text;
    QString secondText; // kept, saved and copied; nothing else uses it
    int xOffset = 0;    // pixels from the data point (16 bits in the file)
    int yOffset = 0;
    int pointIndex = 0;      // index of the labelled point in its chart subset (low 16 bits in the file)
    int annotationIndex = 0; // the chart annotation showing the label; never stored
    std::uint8_t byteField = 0;
    int systemEventFlag = 0;
    int eventDetailFlag = 0;
    std::uint8_t serviceEventFlag = 0;
    std::uint8_t productionLabelFlag = 0;
    double xValue = 0.0;  // OLE date (a user label's: its point's time, noted when saved)
    double yValue = 0.0;  // reading
    double secondX = 0.0; // in memory only
    double secondY = 0.0;
    std::uint16_t slotNumber = 0;
    int subsetIndex = 0; // position of the label's trace within its chart (one byte in the file)
    std::uint16_t lastField = 0;
};
