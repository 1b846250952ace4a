#pragma once

#include <vector>

#include <QRectF>

// Where the callout texts of a chart's event labels stand so that none covers another: each box (the
// text lines and hot spot of one callout, in pixels, rows growing downward) is moved up or down only
// as far as it must to clear the boxes placed before it. The anchors (the events' markers) never move.
class LabelStacking
{
public:
    // `boxes` in anchor order (the order the callouts are drawn, earliest event first). A box that
    // meets none placed before it keeps its place. One that does goes to the nearest free place above
    // it whose top stays at or below `top`; failing that, to the nearest free place below it whose
    // bottom stays at or above `bottom`; failing both, to the nearest free place above (cut by the
    // plot's top, but clear of the others). Boxes are kept `gap` pixels apart.
    // Returns each box's vertical shift in pixels (negative moves it up; 0 where it stays).
    static std::vector<double> Shifts(const std::vector<QRectF>& boxes, double top, double bottom,
                                      double gap = 2.0);
};
