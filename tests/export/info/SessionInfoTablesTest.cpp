// The pure rules of the session information text: tables A and B, the duration text, the peak
// heading by language, the K7 model from the link name, and numbers in the user's locale.
#include <gtest/gtest.h>

#include <QLocale>

#include "export/SessionInfoText.h"

using namespace SessionInfo;

// Each case checks TypeText and both SerialText forms; true asks for the joined form. A serial of
// 0x100000002 shows as 4294967298 unjoined but as 2 joined. Family 7 with model 0 has no type or
// plain serial, yet its joined serial is "\t00000042". An unknown family gives "Unknown" in all
// three.
TEST(SessionInfoTables, TypeAndSerialTextsByFamilyDeviceAndModel)
{
    struct Case
    {
        int family, device, model;
        std::uint64_t serial;
        const char* type;
        const char* serialText;
        const char* joinedText;
    } cases[] = {
        {1, 0, 0, 42, "Quorel Logger - Type A", "\tQR00000042", "\tQR00000042"},
        {2, 128, 0, 42, "Quorel Logger - Type B", "\tQR00000042", "\tQR00000042"},
        {2, 129, 0, 42, "Quorel Detector - Type B", "\tQD00000042", "\tQD00000042"},
        {2, 130, 0, 42, "Quorel Monitor - Type B", "\tQM00000042", "\tQM00000042"},
        {2, 131, 0, 42, "Quorel Monitor SS - Type B", "\tQS00000042", "\tQS00000042"},
        {2, 133, 0, 0x100000002ull, "Quorel Low Range - Type D", "\tQR4294967298", "\tQR2"},
        {2, 99, 0, 42, "", "", ""},
        {3, 0, 0, 42, "Type C", "\tQS42", "\tQS42"},
        {4, 0, 0, 42, "Quorel 5300", "\t42", "\t42"},
        {6, 0, 0, 42, "Quorel 5400", "\t54000042", "\t54000042"},
        {7, 0, 1, 42, "Quorel Type K7", "\tQuorel Type K7 00000042", "\t00000042"},
        {7, 0, 2, 42, "Quorel Type Tlm", "\tQuorel Type Tlm 00000042", "\t00000042"},
        {7, 0, 3, 42, "Quorel Type Tlm Low Range", "\tQuorel Type NX 00000042", "\t00000042"},
        {7, 0, 0, 42, "", "", "\t00000042"},
        {99999, 0, 0, 42, "Unknown", "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeText(c.family, c.device, c.model), QString::fromUtf8(c.type))
            << c.family << "/" << c.device;
        EXPECT_EQ(SerialText(c.family, c.device, c.model, c.serial, false), QString::fromUtf8(c.serialText))
            << c.family << "/" << c.device;
        EXPECT_EQ(SerialText(c.family, c.device, c.model, c.serial, true), QString::fromUtf8(c.joinedText))
            << c.family << "/" << c.device;
    }
}

// Parts run from the largest non-zero one down to seconds. Each smaller part appears even when
// zero, and each is followed by a space. A count of 1 takes the singular. Zero and 0.4 s give an
// empty text; 59.6 s rounds up to one minute.
TEST(SessionInfoTables, DurationTextListsPartsFromTheLargestNonZeroOne)
{
    struct Case
    {
        double seconds;
        const char* text;
    } cases[] = {
        {86400 + 300 + 1, "1 day 0 hours 5 minutes 1 second "},
        {42, "42 seconds "},
        {0, ""},
        {0.4, ""},
        {3600, "1 hour 0 minutes 0 seconds "},
        {2 * 86400 + 2 * 3600 + 2 * 60 + 2, "2 days 2 hours 2 minutes 2 seconds "},
        {59.6, "1 minute 0 seconds "}, // rounded to the nearest second
    };
    for (const Case& c : cases)
        EXPECT_EQ(DurationText(OleDateTimeSpan::fromSeconds(c.seconds)), QString::fromUtf8(c.text))
            << c.seconds;
}

TEST(SessionInfoTables, PeakHeadingAndLinkModel)
{
    // Languages 2, 3 and 6 have their own headings; 0, 5 and 9 fall back to the English one.
    EXPECT_EQ(PeakHeading(0), QStringLiteral("-PEAK VALUES-"));
    EXPECT_EQ(PeakHeading(2), QStringLiteral("-SPITZENWERTE-"));
    EXPECT_EQ(PeakHeading(3), QStringLiteral("-VALEUR PIC-"));
    EXPECT_EQ(PeakHeading(5), QStringLiteral("-PEAK VALUES-"));
    EXPECT_EQ(PeakHeading(6), QStringLiteral("-VALORES PICO-"));
    EXPECT_EQ(PeakHeading(9), QStringLiteral("-PEAK VALUES-"));

    // With true, the name is read as over infrared: "QR Tlm" then gives 0, while lower-case "qr
    // tlm" without infrared gives 2. An empty name gives 0.
    EXPECT_EQ(LinkModel(QStringLiteral("corvelle"), true), 1);
    EXPECT_EQ(LinkModel(QStringLiteral("NX"), true), 3);
    EXPECT_EQ(LinkModel(QStringLiteral("QR Tlm"), true), 0); // a Bluetooth name over infrared
    EXPECT_EQ(LinkModel(QStringLiteral("qr tlm"), false), 2);
    EXPECT_EQ(LinkModel(QString(), false), 0);
}

TEST(SessionInfoTables, NumbersUseTheLocaleDecimalPointWithoutGrouping)
{
    // The German locale gives a decimal comma and no grouping separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Number(12345.678, 2), QStringLiteral("12345,68"));
    // The third argument is a field width padded with spaces on the left.
    EXPECT_EQ(Number(3.5, 1, 5), QStringLiteral("  3,5"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Number(-0.25, 1), QStringLiteral("-0.2")); // printf's rounding of the binary value
    EXPECT_EQ(Number(7, 0, 3), QStringLiteral("  7"));
    EXPECT_EQ(DateTimeText(OleDateTime(2026, 3, 12, 14, 5, 9)), QStringLiteral("3/12/26 2:05:09 PM"));
    // Restored by hand, since a plain TEST has no TearDown to do it.
    QLocale::setDefault(QLocale::c());
}
