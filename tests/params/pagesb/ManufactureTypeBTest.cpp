// The Type B, C and D manufacturing page: its texts as rules, and the page filled in unit and file mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigManufactureTypeB.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigManufactureTypeB;

namespace {

class SerialComms : public RecordingComms
{
public:
    QString serial = QStringLiteral("QD1234567");
    QString GetSerialNumberText() override { return serial; }
};

} // namespace

TEST(ManufactureTypeBRules, UnitTypes)
{
    struct Case
    {
        int code, sensor;
        const char* name;
    };
    for (const Case c :
         {Case{128, 0, "Quorel Type B Logger"}, Case{129, 0, "Quorel Detector"},
          Case{130, 25, "Quorel Monitor"}, Case{131, 24, "Quorel Monitor SS"}, Case{131, 25, "Methanometer"},
          Case{132, 0, "Environmental Unit"}, Case{133, 0, "Quorel Low Range"}, Case{134, 0, "Unknown"},
          Case{135, 0, "Methanometer"}, Case{136, 0, "Unknown"}, Case{137, 0, "Gas Monitor"},
          Case{0, 0, "Unknown"}})
        EXPECT_STREQ(Page::UnitTypeName(std::uint8_t(c.code), std::uint8_t(c.sensor)), c.name) << c.code;
}

TEST(ManufactureTypeBRules, Texts)
{
    EXPECT_EQ(Page::ParameterFileName(7), "7.qrb");
    EXPECT_EQ(Page::ParameterFileName(0), "0.qrb");
    EXPECT_EQ(Page::FirmwareText(23), "2.3");
    EXPECT_EQ(Page::FirmwareText(255), "25.5");
    // Old scheme (year - 1999, month), new scheme (from 2015), and codes that hold no valid date.
    EXPECT_EQ(Page::DateOfManufacture(0x15), "May 2000");
    EXPECT_EQ(Page::DateOfManufacture(0x0D), "February 2015");
    EXPECT_EQ(Page::DateOfManufacture(0xFC), "December 2014");
    EXPECT_EQ(Page::DateOfManufacture(0x10), "May 2015");
    EXPECT_EQ(Page::DateOfManufacture(0xFF), "April 2020");

    struct Used
    {
        int code, points;
        const char* text;
    };
    for (const Used u : {Used{128, 0, "0 data points (0%)"}, Used{128, 100, "100 data points (1%)"},
                         Used{128, 1, "1 data points (1%)"}, Used{128, 16320, "16320 data points (50%)"},
                         Used{128, 65535, "65535 data points (200%)"},
                         // The monitor: two bytes a point in 12288 bytes.
                         Used{130, 1, "1 data points (1%)"}, Used{130, 3072, "3072 data points (50%)"},
                         Used{130, 6144, "6144 data points (100%)"}, Used{130, 0, "0 data points (0%)"}})
        EXPECT_EQ(Page::LogUsedText(std::uint8_t(u.code), u.points), u.text) << u.code << " " << u.points;
}

TEST(ManufactureTypeBPage, UnitAndFileMode)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    SerialComms comms;
    RecordingConfigHost host;
    host.comms = &comms;
    CConfigDoc doc;
    CConfig view(&doc, &host);
    view.OnInitialUpdate();
    ParamFixtures::RawImage image(2);
    image.u8(0, 131).u8(1, 23).u8(2, 7).u8(3, 0x15).u16(22, 100).u8(300, 25);

    comms.Connect(2);
    view.SetReadFromUnit(true);
    view.StartRetrieve();
    comms.Finish(image.image());
    auto* page = qobject_cast<Page*>(view.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Methanometer");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE_LABEL), "Config File Name");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "7.qrb");
    EXPECT_EQ(page->ValueText(Page::IDC_FIRMWARE), "2.3");
    EXPECT_EQ(page->ValueText(Page::IDC_SERIAL), "QD1234567");
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), "May 2000");
    EXPECT_EQ(page->ValueText(Page::IDC_LOG_USED), "100 data points (1%)");
    view.resize(900, 640);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_manufacture_typeb.png")));
    // Nothing on the page changes the image.
    EXPECT_EQ(doc.GetImage(), image.image());

    // A detector opened from a file: no log, and "Unknown" for what only a unit tells.
    const QString path = QDir(dir.path()).filePath("detector.cfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ParamFixtures::RawImage(2).u8(0, 129).u8(1, 40).u8(2, 9).u8(3, 0x10).file());
    }
    view.SetReadFromUnit(false);
    prompt.queueFile(path);
    view.OnOpenConfigFile();
    page = qobject_cast<Page*>(view.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueText(Page::IDC_FILE_LABEL), "Parameter File Name");
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel Detector");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "detector.cfg"); // the opened file's own name
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), "May 2015");
    for (int id : {Page::IDC_FIRMWARE, Page::IDC_SERIAL, Page::IDC_LOG_USED})
        EXPECT_EQ(page->ValueText(id), "Unknown") << id;
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LOG_USED));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LOG_USED_LABEL));
}
