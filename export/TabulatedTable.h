#pragma once
// The numbers of a tabulated view: the readings of each gas column stored as scaled 32-bit integers
// (the reading times 10 to the power of the column's decimal places, rounded half away from zero),
// the first row time and the step between rows, and the events; and FillRows, which turns them into
// the rows the table shows.
//
// A gap in the logging is given by a break: the entries from the break's entry on step from the
// break's time (the time the gas's timeline gives the first reading after the gap). An entry of a
// column that holds no reading at that row (its gas has a gap there) is listed in the column's
// empty entries and shows empty.
// A gap may also be stored in a column as kMarker followed by the two raw jump words hi and lo of the
// log: the rows after it start (hi x 65536 + lo) x 10 s after the marker's row, as the gas reads its
// own times; the marker and its two words are no rows.
// Plain values and pure functions; any thread.

#include <cstdint>
#include <limits>
#include <vector>

#include <boost/multi_array.hpp>

#include <QString>
#include <QStringList>

#include "platform/OleDateTime.h"

// A two-dimensional table of cell flags (rows x columns); flag 1 marks the cell.
using CellFlagTable = boost::multi_array<std::uint8_t, 2>;

struct TabulatedColumn
{
    QString title;
    int decimals = 0;                 // 0 to 3; any other count stores no values
    float fullScale = 0.0f;           // a reading above it is over range
    std::vector<std::int32_t> values; // in row order
    std::vector<int> empty;           // entries without a reading, ascending (shown empty)
    bool IsEmpty(std::size_t entry) const;
};

struct TabulatedEvent
{
    int type = 0; // 1 gas event, 0 system event
    OleDateTime time;
    QString text;
};

// The rows from entry `entry` on step from `time` (an OLE date).
struct TabulatedBreak
{
    int entry = 0;
    double time = 0.0;
};

struct TabulatedData
{
    static constexpr std::int32_t kMarker = std::numeric_limits<std::int32_t>::min();
    static constexpr int kJumpSeconds = 10; // one unit of a gap's coded jump

    std::vector<TabulatedColumn> columns; // the gas columns (Date and Time come first in the list)
    int rowCount = 0;                     // stored entries per column, markers and jump words included
    OleDateTime firstTime;
    OleDateTimeSpan step;
    std::vector<TabulatedEvent> events;
    std::vector<TabulatedBreak> breaks; // in entry order
};

// The rows FillRows makes: the time of each and the index of its entry in every column; flag (row,
// column + 2) is set where the column's reading is above its full scale. (A multi_array assigns only
// into an array of its own shape: resize the target first.)
struct TabulatedRows
{
    std::vector<double> times;       // OLE dates
    std::vector<std::int32_t> index; // data index of each row
    CellFlagTable overRange;         // rows x (gas columns + 2)
    int size() const { return int(index.size()); }
};

namespace TabulatedTable {

// A reading scaled to the stored integer of a column with `decimals` places (rounded half away from
// zero, kept inside the 32-bit range and off the marker value).
std::int32_t Scale(double reading, int decimals);
// True for the decimal places a column can store.
inline bool StoresDecimals(int decimals)
{
    return decimals >= 0 && decimals <= 3;
}
// The text of a stored integer with `decimals` places, "." being `point`.
QString CellText(std::int32_t stored, int decimals, QChar point = QLatin1Char('.'));
// True when the stored integer is above `fullScale`.
bool OverRange(std::int32_t stored, int decimals, float fullScale);

// The rows of `data`. Every read stays inside its column: a column shorter than the rows gives empty
// cells and no flag; a marker whose two jump words are missing ends the rows.
TabulatedRows FillRows(const TabulatedData& data);

} // namespace TabulatedTable
