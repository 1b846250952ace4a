/*
 * Stacks label boxes greedily in the order given. Each box is tested against the boxes already
 * placed, at their shifted positions. A box that meets one is moved vertically to a candidate
 * position. Candidates are positions against the top or bottom edge of a placed box that shares
 * its columns, and each must clear every placed box. The moved box is then added to the placed
 * list, so later boxes avoid its final position.
 */
#include "graph/LabelStacking.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Meets(const QRectF& box, const std::vector<QRectF>& placed, double gap)
{
    // The margin is grown by slightly less than gap. With gap 2, a placed top of 12 and a box
    // bottom of 10, the grown bottom is 11.999999, which does not reach 12.
    const double g = gap - 1e-6; // boxes exactly `gap` apart do not meet
    const QRectF grown = box.adjusted(-g, -g, g, g);
    return std::any_of(placed.begin(), placed.end(), [&](const QRectF& p) { return grown.intersects(p); });
}

} // namespace

std::vector<double> LabelStacking::Shifts(const std::vector<QRectF>& boxes, double top, double bottom,
                                          double gap)
{
    std::vector<double> shifts;
    shifts.reserve(boxes.size());
    std::vector<QRectF> placed;
    placed.reserve(boxes.size());
    for (const QRectF& box : boxes) {
        double shift = 0.0;
        if (Meets(box, placed, gap)) {
            // The nearest free place in each direction lies against the edge of a placed box that
            // shares columns with this one.
            constexpr double kNone = std::numeric_limits<double>::infinity();
            double upInside = kNone, downInside = kNone, upAny = kNone;
            for (const QRectF& p : placed) {
                // A placed box whose columns lie gap or more away horizontally cannot block
                // vertical movement, so it gives no candidate.
                if (p.left() >= box.right() + gap || box.left() >= p.right() + gap)
                    continue;
                // Example: gap 2, placed top 50 and box bottom 60 give up = -12. Placed bottom 80
                // and box top 55 give down = 27.
                const double up = p.top() - gap - box.bottom();    // <= 0 against a box it meets
                const double down = p.bottom() + gap - box.top();  // >= 0 likewise
                // upAny ignores the top limit and serves as the last fallback. upInside also
                // requires the moved top to stay at or below top.
                if (up < 0.0 && !Meets(box.translated(0.0, up), placed, gap)) {
                    upAny = std::min(upAny, -up);
                    if (box.top() + up >= top)
                        upInside = std::min(upInside, -up);
                }
                if (down > 0.0 && box.bottom() + down <= bottom &&
                    !Meets(box.translated(0.0, down), placed, gap))
                    downInside = std::min(downInside, down);
            }
            // Preference order: the nearest position up within the plot, then the nearest down
            // within the plot, then the nearest up regardless of top. With no candidate the shift
            // stays 0.
            if (upInside != kNone)
                shift = -upInside;
            else if (downInside != kNone)
                shift = downInside;
            else if (upAny != kNone)
                shift = -upAny;
        }
        shifts.push_back(shift);
        placed.push_back(box.translated(0.0, shift));
    }
    return shifts;
}
