#pragma once
// Splits a model-5300 CSV log into columns of 16-bit values. The text (the file's bytes, one character
// per byte):
//   line 1      one field per channel: its name
//   line 2      one field per channel: its units code (integer)
//   line 3      one field per channel: its decimal places (integer)
//   line 4 on   one line per sample: one integer per channel
// Fields are separated by ",", lines end with a line feed, carriage returns are dropped from fields;
// no quoting. Integers are read like the C library reads a decimal integer (leading blanks and a sign,
// up to the first non-digit; no digits gives 0); sample values keep their low 16 bits. A data line is
// stored only when its line feed is reached. Fields beyond the channel count are ignored; a line with
// fewer fields leaves the later columns shorter. A text with fewer than three line feeds has no data.
//
// Runs on the calling thread; holds its own copy of the text.

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringView>

class CSVLogWorker
{
public:
    explicit CSVLogWorker(const QString& text);
    virtual ~CSVLogWorker() = default;

    // Commas in line 1 plus one (line 1 is the whole text when it has no line feed).
    int CountColumns() const;
    // Field n of line 1 (line 2, line 3); for an n past the line's last field, its last field.
    QString GetNameField(int n) const;
    int GetUnitsField(int n) const;
    int GetPlacesField(int n) const;
    // Values in column 0.
    int GetRowCount() const;
    // Values in column `column` (0 for a column that does not exist).
    int GetColumnLength(int column) const;
    // std::invalid_argument for a row or column outside the columns.
    std::uint16_t GetValue(int row, int column) const;

    // A decimal integer read the way the C library reads one (saturated to 32 bits).
    static std::int32_t ReadInteger(QStringView field);

private:
    void Parse();
    // Line `line` (0-based) of the text, without its line feed; empty past the last line.
    QStringView Line(int line) const;
    QString Field(int line, int n) const;

    QString m_text;
    std::vector<std::vector<std::uint16_t>> m_columns;
};
