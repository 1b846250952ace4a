#pragma once
// The order of a gas channel's alarm levels, as a pure rule for every unit type's parameter pages.
//
// A unit raises its high alarms above its low ones: for a toxic or flammable gas both rise, the low
// level first; for oxygen the low alarm falls (deficiency) and the high alarm rises (enrichment), so
// the high levels lie above the low ones there too. A high level below a low level never makes sense,
// and once written the unit alarms at the wrong concentration. A level of 0 or less is an alarm that
// is off and is not compared.

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>

namespace AlarmOrder {

// One alarm level as its page shows it: the field's name ("High Alarm"), the level in display units
// and its text as shown ("12.5").
struct Level
{
    QString field;
    double value = 0;
    QString text;
};

// A high level below a low level: the two named (indexes into the lists given) and the message naming
// both fields and their levels (untranslated, for the program's message box).
struct Inversion
{
    std::size_t high = 0;
    std::size_t low = 0;
    QString message;
};

// The lowest set high level against the highest set low level: their inversion, or nothing when the
// levels are in order. Equal levels are in order. Among equal levels the first given is named.
std::optional<Inversion> Refusal(const std::vector<Level>& highs, const std::vector<Level>& lows);

} // namespace AlarmOrder
