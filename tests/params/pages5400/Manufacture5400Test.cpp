// The 5400 manufacturing page: the values of the INST_INFO, LINK, OP_INFO and HW_INFO blocks, the log
// share and its edges, the revision in service mode; a picture for review.
#include <gtest/gtest.h>

#include <QLabel>

#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigManufacture5400.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/OleDateTime.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"
#include "tests/platform/ScopedTimeZone.h"

using Page = CConfigManufacture5400;

// A nonzero use below 1% shows "1%", and 999999 of 1000000 shows "99%", so only full use shows
// 100%. Values above 2^31 still give 90%. Zero capacity gives "Unknown".
TEST(Manufacture5400Rules, LogShareFileNameAndDate)
{
    struct Case
    {
        std::uint32_t used, capacity;
        const char* text;
    };
    for (const Case c :
         {Case{1, 1000000, "1%"}, Case{0, 1000000, "0%"}, Case{1000000, 1000000, "100%"},
          Case{999999, 1000000, "99%"}, Case{0x90000000u, 0xA0000000u, "90%"}, Case{5, 0, "Unknown"}})
        EXPECT_EQ(Page::LogUsedText(c.used, c.capacity), QString::fromLatin1(c.text))
            << c.used << "/" << c.capacity;
    // The revision is appended only when the last argument is true.
    EXPECT_EQ(Page::FileNameText("AB12", 4711, false), "AB12");
    EXPECT_EQ(Page::FileNameText("AB12", 4711, true), "AB12 (SVN REV 4711)");
    // An invalid date has its own text; a valid date gives some non-empty text.
    EXPECT_EQ(Page::DateText(OleDateTime::invalid()), "Invalid DateTime");
    EXPECT_FALSE(Page::DateText(OleDateTime(2023, 6, 15, 0, 0, 0)).isEmpty());
}

// In each zone, a time inside the skipped hour is shown as the same wall-clock fields, formatted
// in the system locale, with no shift to the next hour.
TEST(Manufacture5400Rules, AManufacturingTimeInTheHourADaylightSavingChangeSkipsIsShown)
{
    for (const SkippedWallClock& z : kSkippedWallClocks) {
        const ScopedTimeZone zone(z.zone);
        const QDateTime wall(QDate(z.year, z.month, z.day), QTime(z.hour, z.minute), Qt::UTC);
        EXPECT_EQ(Page::DateText(OleDateTime(z.year, z.month, z.day, z.hour, z.minute, 0)),
                  QLocale::system().toString(wall, QLocale::ShortFormat))
            << z.zone;
    }
}

TEST(Manufacture5400Page, ShowsTheBlocks)
{
    // This test has no fixture, so it loads the name tables itself before pages are built.
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    RecordingConfigHost host;
    // Service mode, which the revision suffix in the file text below needs.
    host.serviceFeatures = 1 << 1;
    QObject view;
    CConfigDoc doc;
    CConfigSheet sheet(QStringLiteral("Quorel Configuration"), nullptr, &host, &view);
    doc.SetInstrumentType(6);
    ASSERT_EQ(doc.LoadImage(ParamFixtures::Q5400Container(2), true), ImageLoad::Loaded);
    auto& blocks = doc.Q5400Blocks();
    blocks.unitId.serialNumber = 40123;
    blocks.unitId.firmwareVersion = QStringLiteral("V2.07");
    blocks.link.configFileName = QStringLiteral("Q54A");
    blocks.link.sourceRevision = 812;
    blocks.opInfo.logMemoryUsed = 250;
    blocks.hwConfig.logMemoryCapacity = 1000;
    blocks.unitId.manufactureDate = OleDateTime(2024, 3, 18, 0, 0, 0);
    blocks.chConfig[0].channelText = QStringLiteral("CO");
    blocks.chConfig[1].channelText = QStringLiteral("H2S");
    sheet.SetDeviceType(6);
    QByteArray before;
    // The image is captured before any page exists, as the baseline for the visit.
    doc.BuildQR5400Container(before);
    sheet.BuildPages(&doc);
    auto* page = qobject_cast<Page*>(sheet.ManufacturePage());
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel Type 5400");
    EXPECT_EQ(page->ValueText(Page::IDC_SERIAL), "40123");
    EXPECT_EQ(page->ValueText(Page::IDC_FIRMWARE), "V2.07");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "Q54A (SVN REV 812)");
    // 250 used of a capacity of 1000 is 25%.
    EXPECT_EQ(page->ValueText(Page::IDC_LOG_USED), "25%");
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), Page::DateText(OleDateTime(2024, 3, 18, 0, 0, 0)));
    EXPECT_EQ(FindControl(page, 2005), nullptr); // no test-report button on this page
    // Leaving the manufacturing page must change nothing: the rebuilt image must equal `before`.
    sheet.SetActivePage(sheet.MainPage());
    QByteArray after;
    doc.BuildQR5400Container(after);
    EXPECT_EQ(after, before);

    sheet.resize(820, 480);
    // The manufacturing page is made active again so the saved picture shows it.
    sheet.SetActivePage(page);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_manufacture_5400.png")));
}
