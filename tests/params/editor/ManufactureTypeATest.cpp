// The Type A manufacturing page: its texts as rules, and the page filled in unit and file mode.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigManufactureTypeA.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigManufactureTypeA;

namespace {

class KindHost : public RecordingConfigHost
{
public:
    int kind = 0;
    int SerialKindByte() override { return kind; }
};

class SerialComms : public RecordingComms
{
public:
    QString serial = QStringLiteral("QR12059345");
    QString GetSerialNumberText() override { return serial; }
};

} // namespace

TEST(ManufactureTypeARules, Texts)
{
    EXPECT_EQ(Page::ParameterFileName(false, 5), "QR05.qrb");
    EXPECT_EQ(Page::ParameterFileName(false, 25), "QR025.qrb");
    EXPECT_EQ(Page::ParameterFileName(true, 5), "JV05.qrb");
    EXPECT_TRUE(Page::IsJvModel(60));
    EXPECT_TRUE(Page::IsJvModel(61));
    EXPECT_FALSE(Page::IsJvModel(62));
    EXPECT_EQ(Page::FirmwareText(23), "2.3");
    struct Date
    {
        const char* serial;
        const char* date;
    };
    for (const Date d : {Date{"QR12059345", "05/1999"}, Date{"QR12054345", "05/2004"},
                         Date{"JVL00328450", "32/2008"}, Date{"JVL0051", ""}, Date{"", ""}})
        EXPECT_EQ(Page::DateOfManufacture(QString::fromLatin1(d.serial)), d.date) << d.serial;
    EXPECT_EQ(Page::LogUsedText(0), "0 data points (0%)");
    EXPECT_EQ(Page::LogUsedText(1), "1 data points (1%)");
    EXPECT_EQ(Page::LogUsedText(16320), "16320 data points (50%)");
}

TEST(ManufactureTypeAPage, UnitAndFileMode)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    SerialComms comms;
    KindHost host;
    host.comms = &comms;
    host.kind = 60;
    CConfigDoc doc;
    CConfig view(&doc, &host);
    view.OnInitialUpdate();
    ParamFixtures::RawImage image(1);
    image.u8(0, 7).u16(1, 16320).u8(3, 23);

    comms.Connect(1);
    view.SetReadFromUnit(true);
    view.StartRetrieve();
    comms.Finish(image.image());
    auto* page = qobject_cast<Page*>(view.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel JV Logger");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "JV07.qrb");
    EXPECT_EQ(page->ValueText(Page::IDC_FIRMWARE), "2.3");
    EXPECT_EQ(page->ValueText(Page::IDC_SERIAL), "QR12059345");
    EXPECT_EQ(page->ValueText(Page::IDC_DATE), "05/1999");
    EXPECT_EQ(page->ValueText(Page::IDC_LOG_USED), "16320 data points (50%)");
    view.resize(900, 640);
    view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_editor_typea.png")));

    // A file opened over the unit keeps the unit's manufacturing page as it was.
    const QString path = QDir(dir.path()).filePath("mine.cfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ParamFixtures::RawImage(1).u8(0, 7).u8(3, 99).file());
    }
    prompt.queueFile(path);
    view.OnOpenConfigFile();
    EXPECT_EQ(view.Sheet()->ManufacturePage(), page);
    EXPECT_EQ(page->ValueText(Page::IDC_FIRMWARE), "2.3");

    // With no unit: the file's name, and "Unknown" for what only a unit tells.
    host.kind = 0;
    view.SetReadFromUnit(false);
    prompt.queueFile(path);
    view.OnOpenConfigFile();
    page = qobject_cast<Page*>(view.Sheet()->ManufacturePage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->LabelText(Page::IDC_FILE_LABEL), "Parameter File Name");
    EXPECT_EQ(page->ValueText(Page::IDC_FILE), "mine.cfg");
    EXPECT_EQ(page->ValueText(Page::IDC_UNIT_TYPE), "Quorel Logger");
    for (int id : {Page::IDC_FIRMWARE, Page::IDC_SERIAL, Page::IDC_DATE, Page::IDC_LOG_USED})
        EXPECT_EQ(page->ValueText(id), "Unknown") << id;
}
