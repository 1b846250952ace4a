#pragma once
// What one trace's chart cells were filled from and what the fill found (CGraphView::FillChartData),
// so that a rebuild that changes only the layout, the view mode or the size hands the cells of the
// charts it destroys to the charts it makes (KeepChartCells) instead of filling and indexing 2 x 8 MB
// per 1,000,000 readings again. Cells are handed over only when every input of the fill is the same.
//
// Ownership and threads: user-interface thread; the kept cells live from KeepChartCells to the end
// of the next RebuildGraphs.

#include <cstddef>
#include <cstdint>

#include "chart/Chart.h"

struct TraceFillKey
{
    const void* gas = nullptr;      // the Gas
    const void* readings = nullptr; // its readings array
    int count = 0;                  // readings of the gas
    std::uint64_t content = 0;      // ReadingsFingerprint of them (the array may be refilled in place)
    int total = 0;                  // readings of the longest gas (cells - 1)
    bool modified = false;
    int family = 0;
    int gasFamily = 0;
    float divisor = 0.0f;
    int sensorCode = 0;
    bool decay = false;
    double decayStart = 0.0, decayEnd = 0.0;
    bool suppress = false;
    double start = 0.0; // the first cell's x (OLE date)
    double step = 0.0;  // days
    bool counting = false;
    bool actionOn = false;
    double actionLevel = 0.0;

    bool operator==(const TraceFillKey&) const = default;
};

// A hash of `count` reading words (four lanes, so a gas of 1,000,000 readings takes well under a
// millisecond).
std::uint64_t ReadingsFingerprint(const std::uint16_t* words, std::size_t count);

struct TraceFill
{
    TraceFillKey key;
    // The extremes of the trace's values (after decay and suppression) and the time each first
    // occurs; infinite when there is no value. firstIsValue: the first reading is a value, so the
    // trace's extremes start afresh (otherwise earlier extremes give way only to lower or higher ones).
    float minimum = 0.0f, maximum = 0.0f;
    double minimumTime = 0.0, maximumTime = 0.0;
    bool firstIsValue = false;
    double readingSum = 0.0; // when key.counting
    int gasActionCount = 0;
};

struct KeptTraceCells
{
    TraceFill fill;
    CChart::SubsetCells cells;
};
