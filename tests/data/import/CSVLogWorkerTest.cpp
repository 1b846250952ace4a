// CSVLogWorker and Session::ImportCsv5300 on the texts of a model-5300 CSV log.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <stdexcept>

#include "data/logs/CSVLogWorker.h"
#include "data/model/Session.h"

namespace {

// The session constructor arguments are used as they stand. A failed import is reported through
// EXPECT, and the session is still returned so the test's own checks run.
SessionPtr ImportCsv(const QString& text)
{
    auto s = boost::make_shared<Session>(1, QStringLiteral("5300CSV"), 0);
    EXPECT_TRUE(s->ImportCsv5300(text));
    return s;
}

// The readings are copied into a vector so they can be compared with a braced list.
std::vector<std::uint16_t> Words(const GasPtr& gas)
{
    const Readings& words = *gas->GetReadings();
    return {words.begin(), words.end()};
}

} // namespace

TEST(CSVLogWorker, TwoChannelsIntoTwoGases)
{
    const SessionPtr s = ImportCsv("CO,O2\n0,1\n1,1\n10,209\n12,208\n");
    // None of these session values appear in the CSV text.
    EXPECT_EQ(s->GetFamily(), 99999);
    EXPECT_EQ(s->GetSoftwareVersion(), "1.1.0");
    EXPECT_EQ(s->GetSerialNumber(), 11111u);
    EXPECT_EQ(s->GetFirmwareVersion(), 0);
    EXPECT_EQ(s->GetLogInterval(), 1);
    EXPECT_EQ(s->GetLoggedEventCount(), 0);
    ASSERT_EQ(s->GetGasCount(), 2);
    const GasPtr co = s->GetGas(0), o2 = s->GetGas(1);
    EXPECT_EQ(co->GetName(), "CO");
    EXPECT_EQ(o2->GetName(), "O2");
    EXPECT_EQ(co->GetStoredUnitsCode(), 0);
    EXPECT_EQ(o2->GetStoredUnitsCode(), 1);
    EXPECT_EQ(co->GetStoredDecimalPlaces(), 1);
    EXPECT_EQ(o2->GetStoredDecimalPlaces(), 1);
    EXPECT_EQ(Words(co), (std::vector<std::uint16_t>{10, 12}));
    EXPECT_EQ(Words(o2), (std::vector<std::uint16_t>{209, 208}));
    EXPECT_EQ(co->GetSensorCode(), 1);
    EXPECT_EQ(co->GetStoredRange(), 1000);
    EXPECT_EQ(co->GetExtraFlag(), 1);
    EXPECT_EQ(co->GetLogInterval(), 1);
    // The stored span is the row count times the interval: 2 rows × 1 s = 2 s. The cut-off case
    // below gives 1 s for its one row.
    EXPECT_EQ((s->GetStoredEndTime() - s->GetStoredStartTime()).totalSeconds(), 2.0);
    EXPECT_EQ(co->GetStoredStartTime(), s->GetStoredStartTime());
    EXPECT_EQ(co->GetStoredEndTime(), s->GetStoredEndTime());
}

TEST(CSVLogWorker, CarriageReturnsGoButBlanksStay)
{
    // Carriage returns are removed, but spaces are kept. So the second name is " O2", the places
    // field " 2" still reads as 2, and the reading -1 is stored as the 16-bit 0xFFFF.
    const CSVLogWorker w("CO, O2\r\n0,1\r\n1, 2\r\n5,-1\r\n");
    EXPECT_EQ(w.CountColumns(), 2);
    EXPECT_EQ(w.GetNameField(0), "CO");
    EXPECT_EQ(w.GetNameField(1), " O2");
    EXPECT_EQ(w.GetNameField(7), " O2") << "past the last field: the last field";
    EXPECT_EQ(w.GetPlacesField(1), 2);
    ASSERT_EQ(w.GetRowCount(), 1);
    EXPECT_EQ(w.GetValue(0, 1), 0xFFFF);
}

TEST(CSVLogWorker, IntegersAreReadLikeTheCLibrary)
{
    struct
    {
        const char* field;
        std::int32_t value;
    } const cases[] = {{"12", 12},
                       {"  -7", -7},
                       {"+5x", 5},
                       {"abc", 0},
                       {"", 0},
                       {"1\r2", 1},
                       {"- 3", 0},
                       {"99999999999", 2147483647},
                       {"-99999999999", -2147483647 - 1}};
    // Leading spaces are skipped and one sign is taken. Reading stops at the first non-digit, and
    // text with no digits gives 0. Overflow is clamped to the int32 limits.
    for (const auto& c : cases)
        EXPECT_EQ(CSVLogWorker::ReadInteger(QString::fromLatin1(c.field)), c.value) << c.field;
    // The data rows are -1, "xyz", "1\r2" and 70000. The last is stored modulo 2^16, giving 4464.
    const CSVLogWorker w("A\n0\n0\n-1\nxyz\n1\r2\n70000\n");
    ASSERT_EQ(w.GetRowCount(), 4);
    EXPECT_EQ(w.GetValue(0, 0), 0xFFFF);
    EXPECT_EQ(w.GetValue(1, 0), 0);
    EXPECT_EQ(w.GetValue(2, 0), 12) << "the carriage return is removed before the field is read";
    EXPECT_EQ(w.GetValue(3, 0), 70000 & 0xFFFF);
}

TEST(CSVLogWorker, ALastLineWithoutLineFeedIsNotRead)
{
    // The final "3" has no line feed after it, so only 1 and 2 are stored.
    const SessionPtr s = ImportCsv("CO\n0\n0\n1\n2\n3");
    EXPECT_EQ(Words(s->GetGas(0)), (std::vector<std::uint16_t>{1, 2}));

    // A cut-off line of several channels stores none of its fields, not those before its last comma.
    const SessionPtr two = ImportCsv("CO,O2\n0,1\n1,1\n10,209\n12,208");
    ASSERT_EQ(two->GetGasCount(), 2);
    EXPECT_EQ(Words(two->GetGas(0)), std::vector<std::uint16_t>{10});
    EXPECT_EQ(Words(two->GetGas(1)), std::vector<std::uint16_t>{209});
    EXPECT_EQ((two->GetStoredEndTime() - two->GetStoredStartTime()).totalSeconds(), 1.0);
}

TEST(CSVLogWorker, HeaderOnlyGivesGasesWithoutReadings)
{
    const SessionPtr s = ImportCsv("CO,H2S,O2\n0,0,1\n0,0,1\n");
    ASSERT_EQ(s->GetGasCount(), 3);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(s->GetGas(g)->GetReadingCount(), 0);
    EXPECT_EQ(s->GetStoredStartTime(), s->GetStoredEndTime());
}

TEST(CSVLogWorker, ExtraFieldsAreIgnoredAndShortColumnsStopAtTheirEnd)
{
    // Fields past the header's column count are ignored. A row too short for column 1 adds nothing
    // to it, so column 1 holds only 2 and 7. GetValue takes the row, then the column, and throws
    // for a row past a column's end, a column that does not exist, or a negative row.
    const CSVLogWorker w("A,B\n0,0\n0,0\n1,2,3,4\n5\n6,7\n");
    EXPECT_EQ(w.GetRowCount(), 3);
    EXPECT_EQ(w.GetColumnLength(1), 2);
    EXPECT_THROW(w.GetValue(2, 1), std::invalid_argument);
    EXPECT_THROW(w.GetValue(0, 2), std::invalid_argument);
    EXPECT_THROW(w.GetValue(-1, 0), std::invalid_argument);

    const SessionPtr s = ImportCsv("A,B\n0,0\n0,0\n1,2,3,4\n5\n6,7\n");
    EXPECT_EQ(Words(s->GetGas(0)), (std::vector<std::uint16_t>{1, 5, 6}));
    EXPECT_EQ(Words(s->GetGas(1)), (std::vector<std::uint16_t>{2, 7}));
}

TEST(CSVLogWorker, FewerThanThreeLineFeedsHasNoData)
{
    // Each of these texts has fewer than three line feeds, so none has a data row.
    for (const char* text : {"", "CO", "CO,O2\n0,1", "CO,O2\n0,1\n1,1"}) {
        const CSVLogWorker w(QString::fromLatin1(text));
        EXPECT_EQ(w.GetRowCount(), 0) << text;
    }
    // Columns are counted from the first line, even when there is no line feed at all.
    const CSVLogWorker noLineFeed("A,B,C");
    EXPECT_EQ(noLineFeed.CountColumns(), 3);
    const SessionPtr s = ImportCsv("CO,O2\n0,1");
    ASSERT_EQ(s->GetGasCount(), 2);
    // The units line is read even without a line feed after it, while the missing places line
    // gives 0.
    EXPECT_EQ(s->GetGas(1)->GetStoredUnitsCode(), 1);
    EXPECT_EQ(s->GetGas(1)->GetStoredDecimalPlaces(), 0);
}

TEST(CSVLogWorker, AtMostThirtyOneChannelsBecomeGases)
{
    QString header, units, rows;
    for (int i = 0; i < 40; ++i) {
        header += (i ? "," : "") + QString("G%1").arg(i);
        units += (i ? "," : "") + QString("0");
        rows += (i ? "," : "") + QString::number(i);
    }
    const SessionPtr s = ImportCsv(header + "\n" + units + "\n" + units + "\n" + rows + "\n");
    // The header has 40 channels. Gas 30 holding the reading 30 shows that gases keep their column
    // order.
    ASSERT_EQ(s->GetGasCount(), Session::kMaxGases);
    EXPECT_EQ(Words(s->GetGas(30)), std::vector<std::uint16_t>{30});
}
