// The report texts the report lists print (session details, test reports, the linearity and K7
// reports): cells by TAB, rows by line end, the marker of a second table.
#include "export/ReportTextWalker.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte: bit 0 every TAB one step, bit 1 a marker.
    if (size < 1)
        return 0;
    ReportTextOptions options;
    options.tabRunIsOneStep = !(data[0] & 1);
    if (data[0] & 2)
        options.marker = QStringLiteral("##");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const ReportTables tables = WalkReportText(text, options);
    if (!tables.markerFound)
        FUZZ_CHECK(tables.lower.isEmpty());
    FUZZ_CHECK(tables.text.size() <= text.size());
    int widest = 0;
    for (const auto* rows : {&tables.upper, &tables.lower})
        for (const QStringList& row : *rows) {
            widest = std::max(widest, int(row.size()));
            for (const QString& cell : row)
                FUZZ_CHECK(!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\n')));
        }
    FUZZ_CHECK(tables.ColumnCount() == widest);
    return 0;
}
