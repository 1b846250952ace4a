// The selector's rules: raw download names and counters, log names, parser and logger mark of each
// device code, and the older raw dump's trailer read within the file.
#include <gtest/gtest.h>

#include "sessions/rules/SelectorRules.h"
#include "tests/data/logs/TypeAImageBuilder.h"

using namespace SelectorRules;

// In these cases slashes, backslashes, tabs, newlines and a leading dot become underscores, while
// colons and spaces are kept. For "../x", both the first dot and the slash are replaced and the
// middle dot stays, giving "_._x". An empty part stays empty.
TEST(SelectorRules, OutsideNamePartsCannotLeaveTheFolder)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {QStringLiteral("JVL00328450"), QStringLiteral("JVL00328450")},
        {QStringLiteral("../x"), QStringLiteral("_._x")},
        {QStringLiteral("a\\b/c"), QStringLiteral("a_b_c")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("tab\there\n"), QStringLiteral("tab_here_")},
        {QStringLiteral("Log: Site A"), QStringLiteral("Log: Site A")}, // other names unchanged
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeNamePart(c.in), c.out) << c.in.toStdString();
    // Here the colon and the space after it collapse into a single underscore.
    EXPECT_EQ(DisplayFileName(QStringLiteral("20240101_123_01: Session 2")),
              QStringLiteral("20240101_123_01_Session 2"));
}

// The folder is dropped at either kind of separator before the cut, so the dot in "a.b" of the
// Windows path is never the one found.
TEST(SelectorRules, LogNameIsTheFileNameCutAtTheFirstDot)
{
    EXPECT_EQ(LogNameFromFileName(QStringLiteral("20240101_123_01.qel")), QStringLiteral("20240101_123_01"));
    EXPECT_EQ(LogNameFromFileName(QStringLiteral("/data/x.y.qel")), QStringLiteral("x"));
    EXPECT_EQ(LogNameFromFileName(QStringLiteral("C:\\a.b\\name.qel")), QStringLiteral("name"));
    EXPECT_EQ(LogNameFromFileName(QStringLiteral("plain")), QStringLiteral("plain"));
}

// The prefix is the date as yyyyMMdd, the name part and an underscore. The next counter is the
// highest counted one plus one: 01 and 07 give 08, so the gap is not filled. It uses at least two
// digits and grows past them, so 99 gives 100.
TEST(SelectorRules, CountersOfAnyLengthCountAndTheNextIsOneMore)
{
    const QString prefix = RawFilePrefix(QDate(2024, 1, 1), QStringLiteral("123"));
    EXPECT_EQ(prefix, QStringLiteral("20240101_123_"));
    const struct
    {
        QStringList existing;
        QString next;
    } cases[] = {
        {{}, QStringLiteral("20240101_123_01")},
        {{QStringLiteral("20240101_123_01"), QStringLiteral("20240101_123_07")},
         QStringLiteral("20240101_123_08")},
        {{QStringLiteral("20240101_123_99")}, QStringLiteral("20240101_123_100")},
        // The 100th file counts, so 99 is not found again.
        {{QStringLiteral("20240101_123_99"), QStringLiteral("20240101_123_100")},
         QStringLiteral("20240101_123_101")},
        // Not the day's prefix, or a rest that is not all digits: not counted.
        {{QStringLiteral("20240102_123_05"), QStringLiteral("20240101_1234_05"),
          QStringLiteral("20240101_123_0x"), QStringLiteral("20240101_123_")},
         QStringLiteral("20240101_123_01")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextRawFileName(prefix, c.existing), c.next) << c.existing.join(' ').toStdString();
    // The name part passes through the same rule as SafeNamePart, so "../a" becomes "_._a".
    EXPECT_EQ(RawFilePrefix(QDate(2024, 1, 1), QStringLiteral("../a")), QStringLiteral("20240101__._a_"));
}

// Each code is checked against both functions, including the edges at 127/128 and the codes past
// 140.
TEST(SelectorRules, DeviceCodesGiveTheirStarterAndLoggerMark)
{
    const struct
    {
        int code;
        Starter starter;
        bool logger;
    } cases[] = {
        {0, Starter::TypeA, true},      {127, Starter::TypeA, true},    {128, Starter::TypeBCD, true},
        {129, Starter::TypeBCD, false}, {131, Starter::TypeBCD, false}, {132, Starter::TypeBCD, true},
        {134, Starter::TypeBCD, true},  {135, Starter::TypeBCD, false}, {136, Starter::M5300, false},
        {137, Starter::TypeBCD, false}, {138, Starter::None, false},    {139, Starter::M5400, false},
        {140, Starter::K7, false},      {141, Starter::None, false},    {255, Starter::None, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StarterForDevice(c.code), c.starter) << c.code;
        EXPECT_EQ(IsLoggerDevice(c.code), c.logger) << c.code;
    }
}

TEST(SelectorRules, TrailerIsLookedForByDeviceAndLength)
{
    const QByteArray trailer = SessionDataTrailer(QStringLiteral("E:\\Store"), QByteArray(12, 's'));
    // A memory image whose first byte is the device code, with every other byte zero.
    auto image = [](int device, int size) {
        QByteArray m(size, '\0');
        m[0] = char(device);
        return m;
    };
    // Only the 136 case is cut for the parse. A Type B file totalling exactly 32768 bytes is never
    // searched, even though its last bytes form a trailer.
    const struct
    {
        const char* what;
        QByteArray file;
        bool present, cut;
    } cases[] = {
        {"Type B with a trailer", image(128, 32768) + trailer, true, false},
        {"Type A with a trailer", image(9, 20000) + trailer, true, false},
        {"5300 with a trailer is cut", image(136, 9000) + trailer, true, true},
        // Exactly 32768 bytes: not looked for, even when the end looks like a trailer.
        {"Type B of exactly 32 KB", image(128, 32768 - trailer.size()) + trailer, false, false},
        {"no trailer", image(128, 40000), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DumpTrailer t = ReadDumpTrailer(c.file);
        // Every case stays readable; only the presence of a trailer differs.
        EXPECT_TRUE(t.readable);
        EXPECT_EQ(t.present, c.present);
        EXPECT_EQ(t.cutForParse, c.cut);
        if (c.present) {
            EXPECT_EQ(t.storeFolder, QStringLiteral("E:\\Store"));
            // The length reported is the size of the whole trailer.
            EXPECT_EQ(t.length, trailer.size());
        }
    }
}

TEST(SelectorRules, TrailersPointingOutsideTheFileAreRefused)
{
    const QByteArray trailer = SessionDataTrailer(QStringLiteral("F:\\Gas"), {});
    QByteArray body(20000, '\0');
    body[0] = char(128);
    // T larger than the file.
    QByteArray tooLong = body.left(100) + trailer;
    tooLong[tooLong.size() - 2] = char(0xFF);
    tooLong[tooLong.size() - 1] = char(0x3F);
    // The file is refused as unreadable, not just reported as having no trailer.
    EXPECT_FALSE(ReadDumpTrailer(tooLong).readable);
    // N larger than what follows the marker.
    QByteArray textPastEnd = body + trailer;
    // Here at is where the trailer begins, so the overwritten byte is the trailer's 28th.
    const qsizetype at = body.size();
    textPastEnd[at + 27] = char(0x7F);
    EXPECT_FALSE(ReadDumpTrailer(textPastEnd).readable);
    // Every cut of a file with a trailer either reads within the file or is refused; none crashes.
    const QByteArray whole =
        body + SessionDataTrailer(QStringLiteral("G:\\Long folder name"), QByteArray(30, 'r'));
    // The cut grows by 997 bytes until it reaches 19940, the first multiple of 997 at or past
    // 19900. From there it grows one byte at a time through the last 60 body bytes and every byte
    // of the trailer.
    for (qsizetype n = 0; n <= whole.size(); n += (n < 19900 ? 997 : 1)) {
        const DumpTrailer t = ReadDumpTrailer(whole.left(n));
        if (t.present) {
            // A trailer found in a cut never claims more bytes than the cut holds.
            EXPECT_LE(t.length, n);
        }
    }
    // For code 136 the limit sits between 8255 and 8256 bytes; code 128 at 100 bytes passes, while
    // code 255 at 100 bytes does not.
    EXPECT_TRUE(IsDumpTooSmall(136, 8255));
    EXPECT_FALSE(IsDumpTooSmall(136, 8256));
    EXPECT_FALSE(IsDumpTooSmall(128, 100));
    EXPECT_TRUE(IsDumpTooSmall(255, 100));
}
