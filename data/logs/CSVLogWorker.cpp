/*
 * Parses the whole text once, in the constructor. The header lines stay as text and are read on
 * demand through Line and Field. Parse turns the sample lines into one vector per channel. The
 * comma count of the first line fixes the column count and how many values each sample line can
 * add. GetValue is the only accessor that throws.
 */
#include "data/logs/CSVLogWorker.h"

#include <stdexcept>

namespace {

// The same six characters that isspace accepts in the C locale.
bool IsCSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

QString WithoutLineEnds(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field)
        if (c != u'\r' && c != u'\n')
            out += c;
    return out;
}

} // namespace

CSVLogWorker::CSVLogWorker(const QString& text) : m_text(text)
{
    Parse();
}

// Digits add up in 64 bits and stop growing at 2^31. So "-99999999999" gives the int32 minimum,
// and "99999999999" is clamped afterwards to the maximum; "12abc" gives 12 and "abc" gives 0.
std::int32_t CSVLogWorker::ReadInteger(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && IsCSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == u'+' || field[i] == u'-')) {
        negative = field[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
        value = value * 10 + (field[i].unicode() - u'0');
        if (value > 2147483648LL)
            value = 2147483648LL; // saturate, as strtol does
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        value = 2147483647LL;
    return std::int32_t(value);
}

// Walks line feeds from the start on every call, so the cost grows with the line number.
QStringView CSVLogWorker::Line(int line) const
{
    QStringView rest(m_text);
    for (int i = 0; i < line; ++i) {
        const qsizetype lf = rest.indexOf(u'\n');
        if (lf < 0)
            return {};
        rest = rest.mid(lf + 1);
    }
    const qsizetype lf = rest.indexOf(u'\n');
    return lf < 0 ? rest : rest.left(lf);
}

QString CSVLogWorker::Field(int line, int n) const
{
    const QStringView text = Line(line);
    qsizetype begin = 0;
    // For "a,b,c", n = 5 ends with begin just after the second comma, so it gives "c".
    for (int i = 0; i < n; ++i) {
        const qsizetype comma = text.indexOf(u',', begin);
        if (comma < 0)
            break; // past the last field: the last field
        begin = comma + 1;
    }
    const qsizetype comma = text.indexOf(u',', begin);
    return WithoutLineEnds(comma < 0 ? text.mid(begin) : text.mid(begin, comma - begin));
}

int CSVLogWorker::CountColumns() const
{
    // A carriage return does not add a column; the header "O2,CO,H2S\r" gives 3 columns.
    return int(Line(0).count(u',')) + 1;
}

QString CSVLogWorker::GetNameField(int n) const
{
    return Field(0, n);
}

int CSVLogWorker::GetUnitsField(int n) const
{
    return ReadInteger(Field(1, n));
}

int CSVLogWorker::GetPlacesField(int n) const
{
    return ReadInteger(Field(2, n));
}

int CSVLogWorker::GetRowCount() const
{
    return GetColumnLength(0);
}

int CSVLogWorker::GetColumnLength(int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size())
        return 0;
    return int(m_columns[std::size_t(column)].size());
}

std::uint16_t CSVLogWorker::GetValue(int row, int column) const
{
    if (column < 0 || std::size_t(column) >= m_columns.size())
        throw std::invalid_argument("CSVLogWorker::GetValue: no such column");
    const auto& values = m_columns[std::size_t(column)];
    if (row < 0 || std::size_t(row) >= values.size())
        throw std::invalid_argument("CSVLogWorker::GetValue: no such row");
    return values[std::size_t(row)];
}

void CSVLogWorker::Parse()
{
    m_columns.assign(std::size_t(CountColumns()), {});
    // The data starts after the third line feed; without three there is none.
    qsizetype pos = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype lf = m_text.indexOf(u'\n', pos);
        if (lf < 0)
            return;
        pos = lf + 1;
    }
    // The values of the line being read; they reach the columns only at its line feed.
    std::vector<std::uint16_t> line;
    qsizetype fieldStart = pos;
    // Reads the field from fieldStart up to end and moves fieldStart past the separator. The cast
    // keeps the low 16 bits, so -1 is stored as 65535 and 70000 as 4464.
    auto take = [&](qsizetype end) {
        if (line.size() < m_columns.size()) // fields beyond the channels are ignored
            line.push_back(std::uint16_t(
                ReadInteger(WithoutLineEnds(QStringView(m_text).mid(fieldStart, end - fieldStart)))));
        fieldStart = end + 1;
    };
    for (qsizetype i = pos; i < m_text.size(); ++i) {
        const QChar c = m_text[i];
        if (c == u',') {
            take(i);
        } else if (c == u'\n') {
            // A line feed ends the last field and commits the line. A short line adds only to its
            // leading columns, so row i of a later column may come from a different line than row
            // i of column 0.
            take(i);
            for (std::size_t column = 0; column < line.size(); ++column)
                m_columns[column].push_back(line[column]);
            line.clear();
        }
    }
    // Text after the last line feed is not a complete line: none of its fields is stored.
}
