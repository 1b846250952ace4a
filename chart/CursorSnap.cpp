#include "chart/CursorSnap.h"

#include <algorithm>
#include <cmath>

namespace cursorsnap {

std::ptrdiff_t NearestCell(const double* xs, const double* ys, std::size_t n, double x)
{
    if (n == 0 || std::isnan(x))
        return -1;
    const std::size_t at = std::size_t(std::lower_bound(xs, xs + n, x) - xs);
    // The nearest cell with a reading below `at` and at or above it.
    std::ptrdiff_t below = -1, above = -1;
    for (std::size_t k = at, steps = 0; k > 0 && steps < kGapReach; --k, ++steps) {
        if (!std::isnan(ys[k - 1])) {
            below = std::ptrdiff_t(k - 1);
            break;
        }
    }
    for (std::size_t k = at, steps = 0; k < n && steps < kGapReach; ++k, ++steps) {
        if (!std::isnan(ys[k])) {
            above = std::ptrdiff_t(k);
            break;
        }
    }
    if (below < 0)
        return above;
    if (above < 0)
        return below;
    return x - xs[below] <= xs[above] - x ? below : above;
}

QRect PromptRect(int lineX, int anchorY, const QSize& box, const QRect& plot, int gap)
{
    int left = lineX + gap;
    if (left + box.width() > plot.right() + 1 && lineX - gap - box.width() >= plot.left())
        left = lineX - gap - box.width();
    int top = anchorY - box.height() / 2;
    top = std::min(top, plot.bottom() + 1 - box.height());
    top = std::max(top, plot.top());
    return QRect(QPoint(left, top), box);
}

} // namespace cursorsnap
