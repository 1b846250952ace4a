// A serial logger's memory image against the log its header describes: how much of the memory the log
// needs, whether an image broken off part way stops before the log's end, and the mark the Type A and
// Type B-D entry points give a log read from such an image.
#include <gtest/gtest.h>

#include "data/logs/Log.h"
#include "data/logs/LogImageExtent.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/data/logs/TypeBCDImageBuilder.h"

namespace {

// `size` bytes of a memory whose header holds device code, end position and logged word count at
// the offsets of its family (Type A 5 and 7, Type B-D 20 and 22).
QByteArray Image(int device, int end, int count, int size)
{
    QByteArray m(size, '\0');
    const int endAt = device <= 127 ? 5 : 20;
    auto put16 = [&](int at, int v) {
        if (at + 1 < size) {
            m[at] = char(v & 0xFF);
            m[at + 1] = char(v >> 8);
        }
    };
    if (size > 0)
        m[0] = char(device);
    put16(endAt, end);
    put16(endAt + 2, count);
    return m;
}

struct ExtentCase
{
    const char* what;
    int device, end, count, size;
    qsizetype needed;
    bool cutShort;
};

class LogImageExtentTable : public ::testing::TestWithParam<ExtentCase>
{
};

} // namespace

TEST_P(LogImageExtentTable, NeededBytesAndCutShort)
{
    const ExtentCase& c = GetParam();
    const QByteArray image = Image(c.device, c.end, c.count, c.size);
    EXPECT_EQ(LogImageExtent::NeededBytes(image), c.needed) << c.what;
    EXPECT_EQ(LogImageExtent::IsCutShort(image), c.cutShort) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Images, LogImageExtentTable,
    ::testing::Values(
        // Type B-D: the log is the count's words up to and with the word at the end position.
        ExtentCase{"Type B, whole memory", 128, 24500, 8155, 65536, 24502, false},
        ExtentCase{"Type B, broken off inside the log", 128, 24500, 8155, 24448, 24502, true},
        ExtentCase{"Type B, broken off after the log", 128, 24500, 8155, 24576, 24502, false},
        ExtentCase{"Type B, broken off one block before the memory's end", 128, 24500, 8155, 65408, 24502,
                   false},
        ExtentCase{"Type B, log round the ring, one block short", 128, 6000, 10000, 65408, 65536, true},
        ExtentCase{"Type B, log round the ring, whole", 128, 6000, 10000, 65536, 65536, false},
        ExtentCase{"Type C 16 KB memory, log round the ring", 130, 10000, 6000, 16384, 16384, false},
        ExtentCase{"16 KB memory, end position past it", 130, 20000, 100, 16000, 16384, true},
        ExtentCase{"Type B, only part of the header came", 128, 24500, 8155, 20, 4096, true},
        ExtentCase{"Type B, empty log", 128, 8192, 0, 4096, 4096, false},
        ExtentCase{"Type D", 133, 30000, 100, 29952, 30002, true},
        // Type A: the end position is where the unit writes next.
        ExtentCase{"Type A, broken off inside the log", 5, 30000, 1000, 29952, 30000, true},
        ExtentCase{"Type A, broken off after the log", 5, 30000, 1000, 30080, 30000, false},
        ExtentCase{"Type A, log round the ring", 5, 1000, 2000, 65408, 65536, true},
        ExtentCase{"Type A, end position below the ring", 5, 100, 50, 300, 256, false},
        // Other families: their images come whole or not at all.
        ExtentCase{"5300", 136, 60000, 9000, 100, 0, false},
        ExtentCase{"K7", 140, 60000, 9000, 100, 0, false},
        ExtentCase{"nothing at all", 128, 0, 0, 0, 0, false}));

TEST(LogImageExtent, ALogReadFromAnImageBrokenOffInsideItIsMarkedAndKeepsItsWholeSessions)
{
    const auto run = [](std::uint16_t first, int samples) {
        BcdRunSpec r;
        for (int i = 0; i < samples; ++i)
            r.data.push_back(std::uint16_t(first + i));
        return r;
    };
    TypeBCDImageBuilder b;
    b.runs = {run(10, 400), run(500, 400), run(900, 400)};
    const QByteArray whole = b.Build();
    const auto parse = [](const QByteArray& image) {
        return ParseLogImage(&Log::ProcessImageTypeBCD, QStringLiteral("Unit B"),
                             QStringLiteral("/data/b.qel"), image);
    };
    const ParsedLog all = parse(whole);
    ASSERT_EQ(all.log->GetSessionCount(), 3);
    EXPECT_EQ(all.log->GetErrorFlags() & Log::ImageCutShort, 0);

    // Broken off inside the second session: the first is whole, the rest is missing.
    const ParsedLog cut = parse(whole.left(8192 + 1024));
    EXPECT_EQ(cut.log->GetSessionCount(), 1);
    EXPECT_NE(cut.log->GetErrorFlags() & Log::ImageCutShort, 0);
    EXPECT_EQ(cut.log->GetSession(1)->GetGas(0)->GetReadingCount(), 400);
    // Broken off before the log's first session ends: no session, and still the mark.
    const ParsedLog none = parse(whole.left(4096 + 512));
    EXPECT_EQ(none.log->GetSessionCount(), 0);
    EXPECT_NE(none.log->GetErrorFlags() & Log::ImageCutShort, 0);
}
