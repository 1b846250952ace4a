/*
 * Finds the lowest high alarm level above zero and the highest low level above zero, and reports
 * an inversion with a message naming both when that high level lies below that low one.
 */
#include "data/params/AlarmOrder.h"

namespace AlarmOrder {

std::optional<Inversion> Refusal(const std::vector<Level>& highs, const std::vector<Level>& lows)
{
    std::optional<std::size_t> high, low;
    for (std::size_t i = 0; i < highs.size(); ++i)
        if (highs[i].value > 0 && (!high || highs[i].value < highs[*high].value))
            high = i;
    for (std::size_t i = 0; i < lows.size(); ++i)
        if (lows[i].value > 0 && (!low || lows[i].value > lows[*low].value))
            low = i;
    // Equal levels pass, and with no set high level or no set low level there is nothing to
    // compare.
    if (!high || !low || highs[*high].value >= lows[*low].value)
        return std::nullopt;
    const Level& h = highs[*high];
    const Level& l = lows[*low];
    return Inversion{*high, *low,
                     QStringLiteral("The %1 (%2) is below the %3 (%4). The %1 must not be below the %3.")
                         .arg(h.field, h.text, l.field, l.text)};
}

} // namespace AlarmOrder
