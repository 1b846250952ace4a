#include "export/TextColumns.h"

#include <algorithm>

namespace {

// A line cut at its runs of tabs: cells[i] is followed by runs[i] tabs (0 for the last cell).
struct Cut
{
    QStringList cells;
    std::vector<int> runs;
};

Cut CutLine(const QString& line)
{
    Cut cut;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != QLatin1Char('\t')) {
            ++i;
            continue;
        }
        cut.cells << line.mid(start, i - start);
        int run = 0;
        while (i < line.size() && line[i] == QLatin1Char('\t')) {
            ++run;
            ++i;
        }
        cut.runs.push_back(run);
        start = i;
    }
    cut.cells << line.mid(start);
    cut.runs.push_back(0);
    return cut;
}

bool IsBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

std::vector<TextColumns::Line> TextColumns::Layout(const QStringList& lines, const Width& width, qreal gap)
{
    std::vector<Line> out(std::size_t(lines.size()));
    int first = 0;
    while (first < lines.size()) {
        // One table: the lines up to the next blank line.
        int end = first;
        while (end < lines.size() && !IsBlank(lines[end]))
            ++end;
        std::vector<Cut> cuts;
        std::vector<qreal> columns{0}; // columns[k]: where cell k starts
        for (int l = first; l < end; ++l) {
            cuts.push_back(CutLine(lines[l]));
            const Cut& cut = cuts.back();
            for (int k = 0; k + 1 < int(cut.cells.size()); ++k) {
                if (int(columns.size()) < k + 2)
                    columns.resize(std::size_t(k) + 2, 0);
                columns[std::size_t(k) + 1] = std::max(columns[std::size_t(k) + 1], width(cut.cells[k]));
            }
        }
        // Widest cells into start positions, each one gap after the widest cell before it.
        for (std::size_t k = 1; k < columns.size(); ++k)
            columns[k] = columns[k - 1] + columns[k] + gap;

        for (int l = first; l < end; ++l) {
            const Cut& cut = cuts[std::size_t(l - first)];
            Line& line = out[std::size_t(l)];
            if (cut.cells.size() == 1) {
                line.cellStarts = {0};
                line.width = width(lines[l]);
                continue;
            }
            for (int k = 0; k < int(cut.cells.size()); ++k) {
                line.cellStarts.push_back(columns[std::size_t(k)]);
                const int run = cut.runs[std::size_t(k)];
                if (run == 0)
                    continue;
                // The run's tabs step up to the next column, the last one landing on it.
                const qreal next = columns[std::size_t(k) + 1];
                const qreal step = std::min<qreal>(1.0, gap / (2.0 * run));
                for (int t = run - 1; t >= 0; --t)
                    line.tabStops.push_back(next - t * step);
            }
            const int last = int(cut.cells.size()) - 1;
            line.width = cut.cells[last].isEmpty()
                             ? line.cellStarts[std::size_t(last)]
                             : line.cellStarts[std::size_t(last)] + width(cut.cells[last]);
        }
        for (int l = end; l < lines.size() && IsBlank(lines[l]); ++l) {
            out[std::size_t(l)].cellStarts = {0};
            out[std::size_t(l)].width = 0;
            end = l + 1;
        }
        first = std::max(end, first + 1);
    }
    return out;
}

qreal TextColumns::Widest(const QStringList& lines, const Width& width, qreal gap)
{
    return Widest(Layout(lines, width, gap));
}

qreal TextColumns::Widest(const std::vector<Line>& layout)
{
    qreal widest = 0;
    for (const Line& line : layout)
        widest = std::max(widest, line.width);
    return widest;
}
