#pragma once
// The labels block of the older archive form of session files, kept in memory by the session
// document when its first byte is '&', and imported into the traces once by the graph view.
//
// Layout (little-endian): 0 '&' | 1 '#' for a block with labels; then, when byte 1 is '#', a 16-bit
// version at 2 (reading goes on at 4), else version 0 and reading goes on at 1 | a 32-bit label count
// | each label: point index (i32), slot number (i32), trace index (i32), x, y, second x, second y
// (f64), text length L in bytes (i32), L bytes of UTF-16 text. Labels are read only when the version
// is not 0.
// Outside input: reading stops (keeping the labels before) at a length of 499 or more, an odd length,
// or a label running past the block.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

struct LegacyLabel
{
    int pointIndex = 0;
    int slotNumber = 0;
    int traceIndex = 0;
    double x = 0.0;
    double y = 0.0;
    double secondX = 0.0;
    double secondY = 0.0;
    QString text;
};

namespace legacylabels {

inline constexpr int kMaxTextBytes = 499; // a text length must be below this

std::vector<LegacyLabel> Parse(const QByteArray& block);

// Placement of an imported label from the chart's last mouse position and its plot rectangle:
// x offset -50 right of the middle, else 50; y offset -50 below the middle, else 50.
QPoint Offset(const QPoint& lastMouse, const QRect& plot);

} // namespace legacylabels
