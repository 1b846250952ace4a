#pragma once
// Where the cells of a report text's tabbed lines start when the text is shown on screen. The text
// keeps its tabs as they stand (the printout splits it into table cells, a run of tabs being one column
// step); on screen the same rule lines the cells of one table up. The lines between two blank lines
// form a table; in a line with a tab, a run of tabs ends a cell; each column starts one gap after the
// widest cell before it (the cells that some run of tabs follows). Lines without a tab keep to
// themselves and set no column. Positions are pixels from the line's start.
// Pure functions; the caller gives the width of a text (a font's advance).

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

class TextColumns
{
public:
    using Width = std::function<qreal(const QString&)>;

    struct Line
    {
        std::vector<qreal> cellStarts; // x of each cell; {0} for a line without a tab
        std::vector<qreal> tabStops;   // the stop each of its tabs lands on, in order, one per tab
        qreal width = 0;               // where the line ends (its last cell, or its last run of tabs)
    };

    // One entry per line. A run of tabs lands on its column: its last tab on the column's start, the
    // tabs before it on stops just short of it (a tab always moves on to the next stop).
    static std::vector<Line> Layout(const QStringList& lines, const Width& width, qreal gap);

    // The widest line of Layout.
    static qreal Widest(const QStringList& lines, const Width& width, qreal gap);
    static qreal Widest(const std::vector<Line>& layout);
};
