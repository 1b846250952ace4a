// The Type A to D test report texts: byte images built here from the offsets the reports read, each
// family at its minimum length and one byte short, flags set and clear, every model and serial-format
// row, decimals and unit codes, fit dates, and the response-time results, under a pinned clock and
// locale.
#include <gtest/gtest.h>

#include "service/production/TestReportText.h"
#include "tables/NameTables.h"

using namespace testreport;

namespace {

// Fixed time and C locale, so every date and number in the compared text is stable.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 20, 30));
const QLocale kC(QLocale::C);

void Put16(QByteArray& b, int n, int v)
{
    // Low byte first, as the report reads 16-bit fields.
    b[n] = char(v & 0xFF);
    b[n + 1] = char((v >> 8) & 0xFF);
}

// The report line that begins with `label` (without its CR LF), or "<none>".
QString Line(const QString& text, const QString& label)
{
    // Splitting on CR LF leaves a lone trailing CR on the last piece. The first match wins, so a
    // label that appears twice, such as "Sensor Type:", returns its first line.
    for (const QString& l : text.split(QStringLiteral("\r\n")))
        if (l.startsWith(label))
            return l;
    return QStringLiteral("<none>");
}

QByteArray TypeD(int family)
{
    // A `kMinTypeDImageSize` image whose byte 0 is the family code; the defaults below give the
    // family-128 text checked in `ExactSectionsDecimalsAndUnits`.
    QByteArray b(kMinTypeDImageSize, '\0');
    b[0] = char(family);
    b[1] = 17;
    b[2] = 12;
    // With model 12 in byte 2 and 42 in bytes 4 and 5, this gives the serial "QR12052042": "QR",
    // "12", "05", "2", then "042".
    b[3] = 0x35; // month 5, year digit 2
    Put16(b, 4, 42);
    b[11] = 33;
    b[30] = char(0x59); // stop when full off, key lock, power save, LEDs blink, beep 1
    b[34] = 20;
    b[36] = 30;
    b[37] = 36;
    b[38] = 5;
    Put16(b, 40, 60);
    b.replace(42, 6, QByteArray("Pit 4\0", 6));
    b[202] = 5 << 2;     // Celsius
    // Two decimals scale the alarm words: 1234 becomes "12.34", 500 becomes "5.00", 7 becomes
    // "0.07" and 99 becomes "0.99".
    b[302] = char(0x8C); // 2 decimals, PPB, filter 1 s
    b[303] = 0x05;       // biased, menu type 2, gain polarity 1
    b[304] = 0x40;       // Low Trough
    Put16(b, 308, 1234);
    Put16(b, 310, 500);
    Put16(b, 312, 7);
    b[314] = 15;
    Put16(b, 315, 99);
    // Calibration 2500 shows as "25.0" at two decimals and as "2500.0" at zero decimals.
    Put16(b, 317, 2500);
    Put16(b, 319, 812);
    b[321] = 0x01;
    b[322] = 0x00;
    // Bytes 321 to 323 are 01 00 01, low byte first: 1 + 0 × 256 + 1 × 65536 = 65537, the Span
    // Value.
    b[323] = 0x01; // u24 = 65537
    b[328] = 12;
    return b;
}

QByteArray TypeA()
{
    // A `kMinTypeAImageSize` image for `BuildTypeAReport`; byte 0 is the ID shown in the model
    // row.
    QByteArray b(kMinTypeAImageSize, '\0');
    b[0] = 3;
    b[1] = 9;
    b[2] = 25;
    b[3] = 32;
    b[5] = 1;
    b[7] = 10;
    Put16(b, 10, 30);
    b[13] = 1;
    // Bytes 13 to 15 are 01 00 01, which is 65537 for the On Time Meter row.
    b[15] = 1; // u24(13) = 65537
    b[19] = 1;
    b[20] = 4;
    b[21] = 1;
    b[23] = 0x39;
    // 0x3039 = 12345, shown with one decimal as "1234.5 (ppm hours)".
    b[24] = 0x30; // u32(23) = 12345
    b[27] = 17;
    b[28] = 2;
    b[29] = 28; // 28 Feb 2024
    // 1005 shows as "100.5" in the Calibration row.
    Put16(b, 30, 1005);
    Put16(b, 32, 300);
    Put16(b, 34, 4000);
    b[38] = 2;
    Put16(b, 39, 200);
    b[41] = 1;
    b[42] = 4;
    // Four bytes with no NUL after them, still shown as "Tank".
    b.replace(43, 4, QByteArray("Tank", 4));
    return b;
}

} // namespace

// Model names and serial formats of every family code, with the worked examples of the serial text.
TEST(TypeDReport, ModelAndSerialByFamily)
{
    struct Case
    {
        // `family` goes to byte 0, `model` to byte 2, `sensor` to byte 300 and `mfg` to byte 3 of
        // the image.
        int family, model, sensor, mfg;
        const char* name;
        const char* serial;
    } cases[] = {
        {128, 12, 0, 0x35, "Quorel Logger", "QR12052042"},
        {128, 12, 0, 0x05, "Quorel Logger", "QR12059042"}, // year bits 0 give the digit 9
        {129, 12, 0, 0x35, "Quorel Detector", "QD12052042"},
        {130, 12, 0, 0x35, "Quorel Monitor", "QM12052042"},
        {131, 12, 0, 0x35, "Quorel Monitor SS", "QS12052042"},
        {131, 12, 25, 0x35, "Methanometer", "QS12052042"},
        {132, 12, 0, 0x35, "Environmental Unit", "Q12052042"},
        {133, 52, 0, 0x35, "Quorel Low Range", "ZRM52052042"}, // old scheme: 0x35 is May 2002
        {133, 60, 0, 0x35, "Quorel Low Range", "QR60052042"},
        {133, 52, 0, 0x0D, "Quorel Low Range", "ZRM520215042"}, // new scheme: Feb 2015
        {134, 7, 0, 0x35, "Unknown / Incorrect parameter.  Actual value = 134 (decimal)", "Q7052042"},
        {135, 12, 0, 0x35, "Methanometer", "QS12052042"},
        {137, 12, 0, 0x35, "Gas Monitor", "QM12052042"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh family image, so nothing carries over from one case to the
        // next.
        QByteArray b = TypeD(c.family);
        b[2] = char(c.model);
        b[3] = char(c.mfg);
        b[300] = char(c.sensor);
        const std::optional<QString> t = BuildTypeDFamilyReport(b, kNow, kC);
        ASSERT_TRUE(t) << c.family;
        EXPECT_EQ(Line(*t, QStringLiteral("Model:")),
                  QStringLiteral("Model:\t\t\t") + QString::fromLatin1(c.name))
            << c.family;
        EXPECT_EQ(Line(*t, QStringLiteral("Serial Number:")),
                  QStringLiteral("Serial Number:\t") + QString::fromLatin1(c.serial))
            << c.family << " " << c.model;
    }
}

TEST(TypeDReport, TheMethanometersSensorTypeIsMethane)
{
    // Sensor code 25 on channel 1 is the methanometer's methane sensor in the shipped sensor table.
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    // The same sensor code 25 is checked under each of the three family codes.
    for (int family : {131, 135, 137}) {
        QByteArray b = TypeD(family);
        b[300] = 25;
        const std::optional<QString> t = BuildTypeDFamilyReport(b, kNow, kC);
        ASSERT_TRUE(t) << family;
        EXPECT_EQ(Line(*t, QStringLiteral("Sensor Type:")), QStringLiteral("Sensor Type:\t\t\tCH4"))
            << family;
    }
}

TEST(TypeDReport, ExactSectionsDecimalsAndUnits)
{
    const std::optional<QString> t = BuildTypeDFamilyReport(TypeD(128), kNow, kC);
    ASSERT_TRUE(t);
    // The gas name is looked up through the same table functions the report uses, so the expected
    // text does not hard-code the table's contents.
    const QString gas = GetGasShortName(GetFamilySensorGasCode(0, 2));
    EXPECT_TRUE(t->startsWith(QStringLiteral("TEST REPORT\r\n\r\n") +
                              kC.toString(kNow, QLocale::ShortFormat) +
                              QStringLiteral("\r\n\r\n--Instrument--\r\n\r\nModel:\t\t\tQuorel Logger\r\n"
                                             "Sensor Type:\t\t\t") +
                              gas +
                              QStringLiteral("\r\nSerial Number:\tQR12052042\r\nFirmware Version:\t\t\t17\r\n"
                                             "Software Version:\t\t\tTrelvix - Version 1.1.0\r\n\r\n"
                                             "--Instrument Options--\r\n\r\nMenu Type:\t\t\t2\r\n"
                                             "ADC Ref Volts:\t\t\t3.3\r\nBattery Limit:\t\t\t3.6\r\n"
                                             "Temp Units:\t\t\tCelsius\r\nPower Save:\t\t\tOn\r\n"
                                             "Key Lock:\t\t\tOn\r\nBackLight Duration:\t\t\t5\r\n"
                                             "Watchdog Interval:\t\t\t30\r\nWatchdog operation:-\t\t\t\r\n"
                                             "      Watchdog LED:\t\t\tBlue LEDs blink\r\n"
                                             "      Watchdog Beep:\t\t\tShort Beeper sound.\r\n"
                                             "Autozero Time:\t\t\t20\r\nAutozero Limits:\t\t\t1.2\r\n\r\n\r\n"
                                             "--Logging Setup--\r\n\r\nLog Site Id\t\t\tPit 4\r\n"
                                             "Logging Interval:\t\t\t60\r\nStop when full:\t\t\tOff\r\n"
                                             "Log Temperature\t\t\tOff\r\nLog Stel/TWA:\t\t\tOff\r\n\r\n"
                                             "---Sensor Setup---\r\n\r\nSensor Type:\t\t\t") +
                              gas +
                              QStringLiteral("\r\nLog Type:\t\t\tLow Trough\r\nDecimal Places:\t\t\t2\r\n"
                                             "Unit of measure:\t\t\tPPB\r\nFilter Time:\t\t\t1 secs\r\n"
                                             "Biased:\t\t\t\tOn\r\nGain Polarity:\t\t\t1\r\n"
                                             "Calibration:\t\t\t25.0\r\nNull Value:\t\t\t812\r\n"
                                             "Span Value:\t\t\t65537\r\n\r\n---Alarm Setup---\r\n\r\n"
                                             "Alarm Latch:\t\t\tOff\r\nAlarm High:\t\t\t12.34\r\n"
                                             "Alarm Low:\t\t\t5.00\r\nAlarm STEL:\t\t\t0.07\r\n"
                                             "STEL Period:\t\t\t15 minutes\r\nAlarm TWA:\t\t\t0.99\r")))
        << t->toStdString();
    // The report ends in a lone CR after its last row.
    EXPECT_TRUE(t->endsWith(QStringLiteral("Alarm TWA:\t\t\t0.99\r")));

    // Decimals 0, unit codes, filter, beep, temperature units and the methanometer battery lines.
    struct Case
    {
        int offset, value;
        const char* label;
        const char* line;
    } cases[] = {
        {302, 0x0C, "Alarm High:", "Alarm High:\t\t\t1234"},
        {302, 0x0C, "Calibration:", "Calibration:\t\t\t2500.0"},
        {302, 0x20, "Unit of measure:",
         "Unit of measure:\t\t\tUnknown / Incorrect parameter.  Actual value = 8 (decimal)"},
        {302, 0x14, "Unit of measure:", "Unit of measure:\t\t\t\u00B0C"},
        {302, 0x03, "Filter Time:", "Filter Time:\t\t\t8 secs"},
        {30, 0x03, "      Watchdog Beep:",
         "      Watchdog Beep:\t\t\tUnknown / Incorrect parameter.  Actual value = 3 (decimal)"},
        {30, 0xA0, "Alarm Latch:", "Alarm Latch:\t\t\tOn"},
        {30, 0x80, "Stop when full:", "Stop when full:\t\t\tOn"},
        {30, 0x00, "      Watchdog LED:", "      Watchdog LED:\t\t\tBlue LEDs off"},
        {202, 6 << 2, "Temp Units:", "Temp Units:\t\t\tFahrenheit"},
        {202, 1 << 2, "Temp Units:", "Temp Units:\t\t\tERROR"},
        {204, 0x80, "Log Temperature", "Log Temperature\t\t\tOn"},
        {304, 0x60, "Log Type:", "Log Type:\t\t\tPeak High"},
    };
    for (const Case& c : cases) {
        // Each case changes one byte of the family-128 image and checks one line. For example,
        // 0x0C at byte 302 leaves zero decimals, so Alarm High reads "1234".
        QByteArray b = TypeD(128);
        b[c.offset] = char(c.value);
        const std::optional<QString> r = BuildTypeDFamilyReport(b, kNow, kC);
        ASSERT_TRUE(r);
        EXPECT_EQ(Line(*r, QString::fromUtf8(c.label)), QString::fromUtf8(c.line))
            << c.offset << " " << c.value;
    }
    // The comma locale puts its decimal point into every fraction.
    const std::optional<QString> de = BuildTypeDFamilyReport(TypeD(128), kNow, QLocale(QLocale::German));
    EXPECT_EQ(Line(*de, QStringLiteral("Alarm High:")), QStringLiteral("Alarm High:\t\t\t12,34"));
}

TEST(TypeDReport, MethanometerBatteryTestModeAndLength)
{
    QByteArray b = TypeD(133);
    // Byte 127 set on family 133 adds a "Test Mode" row right after the autozero limits.
    b[127] = 1;
    std::optional<QString> t = BuildTypeDFamilyReport(b, kNow, kC);
    ASSERT_TRUE(t);
    EXPECT_TRUE(
        t->contains(QStringLiteral("Autozero Limits:\t\t\t1.2\r\nTest Mode:\tOn\r\n\r\n--Logging Setup--")));
    b = TypeD(135);
    // Family 135 shows the battery words in volts with three decimals (3650 becomes "3.650 V"),
    // and byte 128 with two decimals (15 becomes "0.15 V").
    Put16(b, 131, 3650);
    Put16(b, 129, 3500);
    b[128] = 15;
    t = BuildTypeDFamilyReport(b, kNow, kC);
    EXPECT_TRUE(t->contains(QStringLiteral("Battery Limit:\t\t\t3.650 V\r\nBattery Low:\t\t\t3.500 V\r\n"
                                           "Battery Hysterysis:\t\t\t0.15 V\r\nTemp Units:")));
    EXPECT_FALSE(t->contains(QStringLiteral("Test Mode")));
    // One byte short of the minimum gives no report.
    EXPECT_FALSE(BuildTypeDFamilyReport(TypeD(128).left(kMinTypeDImageSize - 1), kNow, kC));
}

TEST(TypeAReport, ExactTextWithAndWithoutResponseTimes)
{
    const std::optional<QString> t =
        BuildTypeAReport(TypeA(), QStringLiteral("QR123456"), true, nullptr, kNow, kC);
    ASSERT_TRUE(t);
    const QString gas = GetGasShortName(GetFamilySensorGasCode(3, 1));
    const QString body =
        QStringLiteral("Model:\t\t\tQuorel Type A Logger - ID = 3\r\nSensor Type:\t\t\t") + gas +
        QStringLiteral(
            "\r\nSerial Number:\tQR123456\r\nFirmware Version:\t\t\t9\r\nUpgrade Version:\t\t\t4\r\n"
            "Software Version:\t\t\tTrelvix - Version 1.1.0\r\n\r\n--Instrument Options--\r\n\r\n"
            "Menu Type:\t\t\t2\r\nADC Ref Volts:\t\t\t2.5\r\nBatter Limit:\t\t\t3.2\r\n"
            "Temp Units:\t\t\tCelsius\r\nPower Save:\t\t\tOn\r\nKey Lock:\t\t\tOff\r\n"
            "BackLight Duration:\t\t\t10\r\nAuto Log Start:\t\t\tOff\r\nNegative Suppress:\t\t\tOff\r\n"
            "4-20mA Range:\t\t\t20.0\r\n\r\n--Logging Setup--\r\n\r\nLog Site Id\t\t\tTank\r\n"
            "Logging Interval:\t\t\t30\r\nStop when full:\t\t\tOn\r\nLog Temperature\t\t\tOff\r\n"
            "On Time Meter:\t\t\t65537(mins)\r\nLog Time Meter:\t\t\t0(mins)\r\n\r\n"
            "---Sensor Setup---\r\n\r\nSensor Type:\t\t\t") +
        gas +
        QStringLiteral("\r\nLog Type:\t\t\tInstantaneous\r\nDecimal Places:\t\t\t1\r\n"
                       "Unit of Measure:\t\t\tPPM\r\nFilter Time:\t\t\t4 secs\r\nBiased:\t\t\t\tOn\r\n"
                       "Sensor Power On:\t\t\tOff\r\nPPM Hour Meter:\t\t\t1234.5 (ppm hours)\r\n"
                       "Sensor Fit Date:\t\t\t") +
        kC.toString(QDate(2024, 2, 28), QLocale::ShortFormat) +
        QStringLiteral(
            "\r\nCalibration:\t\t\t100.5\r\nNull Value:\t\t\t300\r\nSpan Value:\t\t\t4000\r\n\r\n");
    // The whole text is checked: the `CommonStart` header followed by the body.
    EXPECT_EQ(*t, CommonStart(kNow, kC) + body);

    ResponseTimes times;
    times.incline[0] = 10;
    times.incline[1] = 20;
    times.incline[2] = 30;
    times.inclineLevel = 50;
    times.decline[0] = 12;
    times.decline[1] = 24;
    times.decline[2] = 36;
    times.declineLevel = 49.5f;
    // Called with `false` and response times; the Log Type and Unit of Measure rows then read
    // "--".
    const std::optional<QString> r =
        BuildTypeAReport(TypeA(), QStringLiteral("QR123456"), false, &times, kNow, kC);
    ASSERT_TRUE(r);
    EXPECT_TRUE(
        r->endsWith(QStringLiteral("Span Value:\t\t\t4000\r\n\r\n--T90 Test Results--\r\n\r\n(Incline)\r\n"
                                   "T0 @ 0 seconds (FS: 50.0)\r\nT50 @ 10 seconds\r\nT80 @ 20 seconds\r\n"
                                   "T90 @ 30 seconds\r\n\r\n(Decline)\r\nT100 @ 0 seconds (FS: 49.5)\r\n"
                                   "T50 @ 12 seconds\r\nT20 @ 24 seconds\r\nT10 @ 36 seconds\r\n")));
    EXPECT_EQ(Line(*r, QStringLiteral("Log Type:")), QStringLiteral("Log Type:\t\t\t--"));
    EXPECT_EQ(Line(*r, QStringLiteral("Unit of Measure:")), QStringLiteral("Unit of Measure:\t\t\t--"));
    // A zero decline level counts as no results: the T90 section is left out, so the text equals
    // the first call's.
    times.declineLevel = 0; // no results
    EXPECT_EQ(*BuildTypeAReport(TypeA(), QStringLiteral("QR123456"), true, &times, kNow, kC), *t);

    QByteArray bad = TypeA();
    // Month 13 cannot form a date, and the fit date row reads "Invalid DateTime".
    bad[28] = 13; // month 13
    EXPECT_EQ(Line(*BuildTypeAReport(bad, {}, true, nullptr, kNow, kC), QStringLiteral("Sensor Fit Date:")),
              QStringLiteral("Sensor Fit Date:\t\t\tInvalid DateTime"));
    // One byte below `kMinTypeAImageSize` gives no report.
    EXPECT_FALSE(BuildTypeAReport(TypeA().left(kMinTypeAImageSize - 1), {}, true, nullptr, kNow, kC));
}

TEST(OldTypeAReport, OffsetsSerialAndUnknownFitDate)
{
    // The old Type A layout places its fields at offsets different from the Type A builder above.
    QByteArray b(kMinOldTypeAImageSize, '\0');
    b[0] = 5;
    b[1] = char(0x87);
    b[2] = char(0xD6);
    // Bytes 1 to 4 are 87 D6 12 00, so 0x12D687 = 1234567, zero-padded to eight digits in
    // "QR01234567".
    b[3] = 0x12; // u32(1) = 1234567
    Put16(b, 9, 15);
    b[14] = 1;
    Put16(b, 15, 250);
    Put16(b, 129, 11);
    Put16(b, 131, 22);
    b[143] = 35;
    b[146] = 1;
    b[162] = 7;
    b[226] = 3;
    b.replace(65, 3, QByteArray("Old", 3));
    const std::optional<QString> t = BuildOldTypeAReport(b, true, kNow, kC);
    ASSERT_TRUE(t);
    const std::pair<const char*, const char*> lines[] = {
        {"Model:", "Model:\t\t\tQuorel Type A Logger"},
        {"Serial Number:", "Serial Number:\tQR01234567"},
        {"Firmware Version:", "Firmware Version:\t\t\t7"},
        {"Upgrade Version:", "Upgrade Version:\t\t\t3"},
        {"Batter Limit:", "Batter Limit:\t\t\t3.5"},
        {"Temp Units:", "Temp Units:\t\t\tFahrenheit"},
        {"Log Site Id", "Log Site Id\t\t\tOld"},
        {"Logging Interval:", "Logging Interval:\t\t\t15"},
        {"Stop when full:", "Stop when full:\t\t\tOn"},
        {"Sensor Fit Date:", "Sensor Fit Date:\t\t\tUnknown"},
        {"Calibration:", "Calibration:\t\t\t25.0"},
        {"Null Value:", "Null Value:\t\t\t11"},
    };
    for (const auto& [label, line] : lines)
        EXPECT_EQ(Line(*t, QString::fromLatin1(label)), QString::fromLatin1(line));
    // As with the other builders, the final LF is dropped, leaving the last row ending in CR.
    EXPECT_TRUE(t->endsWith(QStringLiteral("Span Value:\t\t\t22\r")));
    // This builder was given no response times, so no T90 section appears.
    EXPECT_FALSE(t->contains(QStringLiteral("T90")));
    // One byte below `kMinOldTypeAImageSize` gives no report.
    EXPECT_FALSE(BuildOldTypeAReport(b.left(kMinOldTypeAImageSize - 1), true, kNow, kC));
}

// The record's counts become seconds at gas 0's logging interval; no decline concentration, no results.
TEST(ResponseTimes, CountsTimesTheLoggingInterval)
{
    SSNT90Block record;
    record.partB.incline50 = 3;
    record.partB.incline80 = 5;
    record.partB.incline90 = 8;
    record.partB.inclineConcentration = 100;
    record.partB.decline50 = 4;
    record.partB.decline20 = 6;
    record.partB.decline10 = 9;
    record.partB.declineConcentration = 98;
    // Each count is multiplied by the interval of 10: incline90 of 8 becomes 80 seconds and
    // decline20 of 6 becomes 60 seconds.
    const ResponseTimes t = ResponseTimesFromT90(record, 10);
    EXPECT_EQ(t.incline[0], 30);
    EXPECT_EQ(t.incline[2], 80);
    EXPECT_EQ(t.decline[1], 60);
    EXPECT_EQ(t.decline[2], 90);
    EXPECT_FLOAT_EQ(t.inclineLevel, 100.0f);
    EXPECT_FLOAT_EQ(t.declineLevel, 98.0f);
    // A zero decline concentration zeroes the decline level and also the incline times, as the
    // check on `incline[2]` shows.
    record.partB.declineConcentration = 0;
    EXPECT_EQ(ResponseTimesFromT90(record, 10).declineLevel, 0.0f);
    EXPECT_EQ(ResponseTimesFromT90(record, 10).incline[2], 0);
}
