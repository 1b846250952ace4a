// The 5300 test report text: its exact lines from a byte image built here from the offsets, the
// minimum length, and the worked example of the build date.
#include <gtest/gtest.h>

#include "service/production/TestReportText.h"

using testreport::Build5300Report;

namespace {

// Pinned clock, so the date line at the head of the report is fixed.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));
// C locale, so the date text and the decimal point do not follow the host's settings.
const QLocale kC(QLocale::C);

QByteArray Image5300()
{
    // Every byte not set below stays zero across the full 8192 bytes.
    QByteArray b(8192, '\0');
    // Writes `v` low byte first: 6123 = 0x17EB puts 0xEB at byte 3 and 0x17 at byte 4.
    const auto put16 = [&](int n, int v) {
        b[n] = char(v & 0xFF);
        b[n + 1] = char((v >> 8) & 0xFF);
    };
    b[0] = char(136);
    b[1] = 11;
    b[2] = 23;
    put16(3, 6123);
    // 274 here becomes "2.74" in the Firware Version row.
    put16(14, 274);
    // Bytes 16 to 30 come out grouped as "ABC DE FGHI JKLMNO" in the build date row.
    const QByteArray date("ABCDEFGHIJKLMNO");
    for (int i = 0; i < 15; ++i)
        b[16 + i] = date[i];
    put16(32, 0x0102);
    b[34] = 0;
    // Bytes 32 to 35 are 02 01 00 80, so the value is 0x80000102 = 2147483906; less 2^32 that is
    // -2147483390, the number in the "Last Byte" row.
    b[35] = char(0x80); // u32(32) above 2^31 shows as printf's %d does
    put16(36, 500);
    put16(48, 42);
    b[50] = 77;
    b[64] = 0x48; // bits 6 and 3
    b[66] = 0x05; // beep1 and top leds
    b[67] = 9;
    put16(68, 300);
    const QByteArray site("Mine \xC3\xA9 1"); // UTF-8
    b.replace(71, site.size(), site);
    // This byte gives the "--ADC Channel 2--" logging lines expected below.
    b[256 + 64 * 2] = char(0x81);
    b[704] = 3;
    b[705] = char(0xBC); // battery type 5, charge type 3, pump on
    // The name field is 8 bytes padded with NULs; the row shows only the text before the first
    // NUL.
    b.replace(713, 8, QByteArray("cfg\0\0\0\0\0", 8));
    // Bytes 721 to 723 (15, 3, 24) come out as "15 / 3 / 2024" in the installation date row.
    b[721] = 15;
    b[722] = 3;
    b[723] = 24;
    b.replace(734, 8, QByteArray("fix7\0\0\0\0", 8));
    // Start of channel 6's 32-byte block: 768 + 32 * 6 = 960.
    const int s6 = 768 + 32 * 6;
    b[s6] = 21;
    b[s6 + 1] = char(0xE3); // gas type 3
    b[s6 + 2] = 0x1B;       // biased, type 5, negative input
    put16(s6 + 5, 1000);
    put16(s6 + 7, 2000);
    // Bytes 24 to 26 of the block (1, 2, 25) give "1 / 2 / 2025"; this is the report's final row
    // because channel 6 is the last one.
    b[s6 + 24] = 1;
    b[s6 + 25] = 2;
    b[s6 + 26] = 25;
    return b;
}

} // namespace

TEST(Report5300, ExactLinesFromTheImage)
{
    const std::optional<QString> text = Build5300Report(Image5300(), kNow, kC);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith(
        QStringLiteral("TEST REPORT\r\n\r\n") + kC.toString(kNow, QLocale::ShortFormat) +
        QStringLiteral("\r\n\r\n--Instrument--\r\n\r\nModel:\t\t\tQuorel Type 5300 - ID = 136\r\n"
                       "Serial Number\t\t\t6123\r\nManufacture Date\t11 / 2023\r\n"
                       "Firware Version\t2.74\r\nFirmware Build Date\tABC DE FGHI JKLMNO\r\n\r\n")));
    // Each entry must appear somewhere in the text; entries holding several lines also check their
    // order and CR LF joins.
    const QStringList expectedLines = {
        "Last Byte\t-2147483390",
        "Log Count\t500 words",
        "Total Battery Cycles\t42",
        "Last Battery %\t77%",
        "Disable Audio Alarms Enable\tTRUE",
        "Key Lock Enable\tFALSE",
        "Power Save\tTRUE",
        "WatchDog Control\tBeep1 = 1 || Beep0 = 0 || Top Leds = TRUE",
        "WatchDog Interval\t9 seconds",
        "Log Interval\t300 seconds",
        QString::fromUtf8("Site ID\tMine \xC3\xA9 1"),
        "--ADC Channel 2--\r\nLogging Flag\tTRUE\r\nLogging Type\tLogInst1 = 0 || LogInst0 = 1\r\n\r\n",
        "Language\t3",
        "Power Options\tBattery Type = 5 || Charge Type = 3 || Pump = TRUE",
        "Config File Name\tcfg\r\n",
        "Config File Installation Date\t15 / 3 / 2024",
        "Patch File Name\tfix7\r\n",
        "--ADC Channel 6--\r\nSensor Code\t21\r\nGas Type\t3\r\n"
        "Sensor Hardware\tBiased = TRUE || SensorType = 5 || Negative Polarity Input = TRUE\r\n"
        "Sensor Null Value\t1000\r\nSensor Span Value\t2000\r\n",
    };
    for (const QString& l : expectedLines)
        EXPECT_TRUE(text->contains(l)) << l.toStdString();
    // Seven channels in each of the two channel sections, and the last LF removed.
    EXPECT_EQ(text->count(QStringLiteral("--ADC Channel ")), 14);
    // The text ends CR LF CR, because the report's final LF is dropped.
    EXPECT_TRUE(text->endsWith(QStringLiteral("Sensor Fitted Span Day\t1 / 2 / 2025\r\n\r")));
}

TEST(Report5300, TooShortAnImageGivesNoReport)
{
    // The boundary is exact: one byte below `kMin5300ImageSize` gives no report, and exactly that
    // size gives one, even when every byte is zero.
    EXPECT_FALSE(Build5300Report(QByteArray(testreport::kMin5300ImageSize - 1, '\0'), kNow, kC));
    EXPECT_TRUE(Build5300Report(QByteArray(testreport::kMin5300ImageSize, '\0'), kNow, kC));
}
