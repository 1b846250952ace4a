#include "graph/CursorPrompt.h"

#include <algorithm>
#include <cmath>

namespace cursorprompt {

QString SpanText(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    const long long total = static_cast<long long>(std::clamp(seconds, -1e12, 1e12)); // toward zero
    const long long days = total / 86400;
    const long long rest = total % 86400;
    const int h = int(rest / 3600), m = int(rest % 3600 / 60), s = int(rest % 60);
    if (days >= 1)
        return QString::asprintf("(+%dD %dH %dM %dS)", int(days), h, m, s);
    return QString::asprintf("(+%dH %dM %dS)", h, m, s);
}

QString ReadingText(double value, int decimals)
{
    const int d = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, d);
    // Whole steps of the last decimal, rounded down; a reading within a thousandth of a step below a
    // whole step (a single-precision reading such as 20.9f) counts as that step.
    const double steps = std::floor(value * scale + 1e-3);
    // QString::asprintf does not follow the locale: the point is always '.'.
    return QString::asprintf("%1.*f", d, steps / scale + 0.0);
}

QString RepeatFiltered(const QString& text, QString& previous)
{
    if (text == previous)
        return QString();
    previous = text;
    return text;
}

} // namespace cursorprompt
