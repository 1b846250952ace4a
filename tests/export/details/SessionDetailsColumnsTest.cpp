// The session details text as a reader sees it: the cells of one table (the lines between two blank
// lines) start at the same x down the table, whatever the length of the cells before them and however
// many tabs the text puts between them, and no cell runs into the next; the text itself, what is
// selected and copied, stays as it was built.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "export/SessionDetails.h"
#include "platform/Profile.h"

namespace {

// A K7 session's information text: the labels, tabs and line ends as the Info command writes them.
const QString kK7Text =
    QStringLiteral("-INSTRUMENT DETAILS-\r\n\r\n"
                   "Instrument Name:\tDigester 2\r\n"
                   "Instrument Type:\tQuorel Type K7\r\n"
                   "Serial Number:Quorel Type K7 09312345\r\n"
                   "Firmware Version:\t2.30\r\n"
                   "Last Calibrated:\t29/10/2026\r\n\r\n\r\n"
                   "-SESSION DETAILS-\r\n\r\n"
                   "Session No.:\tSession 3\r\n"
                   "File Name:\t/tmp/walkBG/data/qelFiles/20261213_K7-012345_01.qel\r\n"
                   "Parent Log File:\t20261213_K7-012345_01.qel\r\n"
                   "Software Version:\t2.30\r\n"
                   "Session Name:\tSession 3\r\n"
                   "Session Start:\t13/12/2026 16:00:00\r\n"
                   "Session End:\t13/12/2026 19:05:30\r\n"
                   "Session Duration:\t3 hours 5 minutes 30 seconds \r\n"
                   "Logging Interval:\t30 seconds \r\n"
                   "Data Types Logged:\r\n\t\tH2S - Instantaneous\r\n\t\tO2 - Instantaneous\r\n\t\t"
                   "Temp - Instantaneous\r\n\t\tBattery Volts - Instantaneous\r\n\t\t\r\n"
                   "-GAS READING STATISTICS-\r\n\r\n"
                   "Average Value:\t\t3.2 PPM\r\n"
                   "Minimum Value:\t\t0.0 PPM\r\n"
                   "Maximum Value:\t\t49.5 PPM\r\n"
                   "Gas Action:\t\tNot Applied\r\n"
                   "Sensor Decay Applied:\tNo\r\n"
                   "Negatives Suppressed:\tNo\r\n\r\n"
                   "\r\n*LOGGED*-ALARM LEVELS-\r\n\r\n"
                   "H2S\t\t 10.0 PPM (High Non-Latching)\t 15.0 PPM (High Latching)\t\r\n"
                   "O2\t\t 19.5 %VOL (Low Non-Latching)\t\r\n"
                   "Temp\t\tNONE\r\n"
                   "Battery Volts\t\tNONE\r\n\r\n"
                   "-PEAK VALUES-\r\n\r\n"
                   "H2S\t\tPeak High:   49.5 PPM \t\t13/12/2026 18:08:30\r\n"
                   "O2\t\tPeak High:   20.9 %VOL \t\t13/12/2026 16:00:00\r\n"
                   "O2\t\tPeak Low:   18.1 %VOL \t\t13/12/2026 18:40:00\r\n"
                   "Temp\t\tPeak High:   21 C \t\t13/12/2026 17:30:00\r\n"
                   "Battery Volts\t\tPeak High:  4.100 V \t\t13/12/2026 16:06:00\r\n\r\n\r\n"
                   "-SYSTEM EVENTS-\r\n\r\n"
                   "Instrument Switched On\t\t13/12/2026 16:00:00\r\n"
                   "Log Stop\t\t13/12/2026 19:05:30\r\n\r\n\r\n\r\n"
                   "-GAS EVENTS-\r\n\r\n"
                   "H2S\t\tHigh Alarm\t\t13/12/2026 18:08:30\r\n"
                   "O2\t\tLow Alarm\t\t13/12/2026 18:40:00\r\n"
                   "Battery Volts\t\tLow Battery Warning\t\t13/12/2026 19:00:00\r\n");

struct Cell
{
    qreal start; // x of the cell's first character
    qreal end;   // x after its last character
};

// The cells of a shown line, read from its laid-out text: a run of tabs ends a cell.
std::vector<Cell> Cells(const QTextBlock& block)
{
    std::vector<Cell> cells;
    const QString text = block.text();
    const QTextLine line = block.layout()->lineAt(0);
    int i = 0;
    while (i < text.size()) {
        const int first = i;
        while (i < text.size() && text[i] != QLatin1Char('\t'))
            ++i;
        cells.push_back({line.cursorToX(first), line.cursorToX(i)});
        while (i < text.size() && text[i] == QLatin1Char('\t'))
            ++i;
    }
    return cells;
}

} // namespace

TEST(SessionDetailsColumns, TheCellsOfATableStartAtTheSameXDownTheTable)
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    CSessionDetails dlg;
    dlg.m_entireSessionText = kK7Text;
    dlg.m_screenDataText = kK7Text;
    dlg.show();
    QApplication::processEvents();
    QTextDocument* document = nullptr;
    for (QTextDocument* d : dlg.findChildren<QTextDocument*>())
        if (!d->isEmpty())
            document = d;
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->toPlainText(), QString(kK7Text)
                                           .remove(QStringLiteral("*LOGGED*"))
                                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Tables: the lines between blank lines; within one, the lines with a tab.
    std::vector<std::vector<QTextBlock>> tables(1);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.text().trimmed().isEmpty()) {
            tables.emplace_back();
            continue;
        }
        if (block.text().contains(QLatin1Char('\t')))
            tables.back().push_back(block);
    }
    int compared = 0;
    for (const auto& table : tables) {
        for (std::size_t k = 1;; ++k) {
            const QTextBlock* first = nullptr;
            qreal start = 0;
            qreal widestBefore = 0; // where the widest cell before column k ends
            for (const QTextBlock& block : table) {
                const std::vector<Cell> cells = Cells(block);
                if (cells.size() <= k)
                    continue;
                widestBefore = std::max(widestBefore, cells[k - 1].end);
                if (!first) {
                    first = &block;
                    start = cells[k].start;
                    continue;
                }
                ++compared;
                EXPECT_NEAR(cells[k].start, start, 0.5)
                    << "column " << k << " of \"" << block.text().toStdString() << "\" against \""
                    << first->text().toStdString() << "\"";
            }
            if (!first)
                break;
            EXPECT_GT(start, widestBefore + 4) << "column " << k << " of \"" << first->text().toStdString()
                                               << "\" touches the cell before it";
        }
    }
    EXPECT_GT(compared, 30);
}
