// The K7, Tlm and NX manufacturing page: serial digits, log use and model groups as tables; the page
// filled from a container, the kind name it settles, the unsupported variant and the test-report
// summary handed through its seam.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "comms/LinkNames.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigManufactureCorvelle.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigManufactureCorvelle;

// The serial's digits are the two-digit month, the year's last digit and the counter's five low
// digits, so March 2011 with counter 1234 gives 03, 1 and 01234.
TEST(CorvelleRules, SerialDigits)
{
    // March 2011, counter 1234: the worked example.
    EXPECT_EQ(CorvelleSerialText(CorvelleSerialDigits(true, 3, 2011, 1234)), "03101234");
    // A counter of 65535 already has five digits and prints whole after month 12 and year digit 9.
    EXPECT_EQ(CorvelleSerialText(CorvelleSerialDigits(true, 12, 2019, 65535)), "12965535");
    // Only the five low digits of the counter; a date that is not valid prints 0, -1, -1.
    EXPECT_EQ(CorvelleSerialText(CorvelleSerialDigits(true, 1, 2020, 123456)), "01023456");
    // With the date flag false the month and year print as 0, -1 and -1, and counter 7 is still
    // padded to 00007.
    EXPECT_EQ(CorvelleSerialText(CorvelleSerialDigits(false, 0, 0, 7)), "0-1-100007");
}

// Nearly full memory rounds to 100, and any use rounds up to at least 1.
TEST(CorvelleRules, LogUsedPercent)
{
    struct Case
    {
        std::uint32_t used, start, end;
        std::int64_t percent;
    };
    // When 1024 bytes or fewer are left the log counts as full: 98976 of 100000 leaves 1024 and
    // shows 100, while 98975 leaves 1025 and shows 98 (98.975 truncated).
    for (const Case c : {Case{99000, 0, 100000, 100}, // 1000 bytes left: at most 1024
                         Case{1, 0, 100000, 1},       // anything used shows at least 1
                         Case{0, 0, 100000, 0},
                         Case{50000, 0, 100000, 50},
                         Case{98975, 0, 100000, 98}, // 1025 left
                         Case{98976, 0, 100000, 100},
                         Case{500, 1000, 2000, 100},  // a size under 1024 is always full
                         Case{0, 0, 0, 100},          // no log memory
                         Case{10, 0, 0, 100},         // no log memory, bytes in use
                         Case{100, 4096, 4096 + 1000000, 0 + 1}})
        EXPECT_EQ(CorvelleLogUsedPercent(c.used, c.start, c.end), c.percent) << c.used << "/" << c.end;
}

// A name maps to a group only together with the link it arrives on.
TEST(CorvelleRules, ModelGroups)
{
    struct Case
    {
        const char* name;
        bool infrared;
        CorvelleGroup group;
    };
    // Plain names such as "Corvelle", "tlm" and "NX" count only over infrared, and "QR" names only
    // off it. Case is ignored, as "tlm" and "qr k7" show. A name on the other link, or an empty
    // name, gives None.
    for (const Case c : {Case{"Corvelle", true, CorvelleGroup::K7}, Case{"tlm", true, CorvelleGroup::Tlm},
                         Case{"NX", true, CorvelleGroup::NX}, Case{"QR K7", true, CorvelleGroup::None},
                         Case{"qr k7", false, CorvelleGroup::K7}, Case{"QR Tlm", false, CorvelleGroup::Tlm},
                         Case{"QR NX", false, CorvelleGroup::NX}, Case{"Tlm", false, CorvelleGroup::None},
                         Case{"", true, CorvelleGroup::None}})
        EXPECT_EQ(CorvelleModelGroup(QString::fromLatin1(c.name), c.infrared), c.group) << c.name;
}

namespace {

// Installed as the report host, so the page's test-report summaries land in a list instead of a
// window.
class SummaryRecorder : public K7TestReportHost
{
public:
    // Each call appends a copy of the summary, so a test can count the reports and read each one.
    void ShowK7TestReport(QWidget*, const K7TestSummary& s) override { shown.push_back(s); }
    std::vector<K7TestSummary> shown;
};

class ManufactureCorvelleTest : public ::testing::Test
{
protected:
    // The profile file lives in the temporary directory, so service-mode settings written by one
    // test do not reach another.
    void SetUp() override
    {
        LinkNames::Reset();
        Profile::UseFile(QDir(dir.path()).filePath(QStringLiteral("profile.ini")));
        doc.SetInstrumentType(7);
        ASSERT_EQ(doc.LoadImage(ParamFixtures::CorvelleContainer(true), true), ImageLoad::Loaded);
        // These block values are the ones the tests below read back: March 2011 and 1234 give the
        // serial 03101234, and the log range 0 to 100000 with a counter of 1 gives 1%.
        auto& b = doc.CorvelleBlocks();
        b.hwConfig.unitVariant = 0;
        b.hwConfig.date = OleDateTime(2011, 3, 14, 0, 0, 0);
        b.hwConfig.serialNumber = 1234;
        b.hwConfig.firmwareVersion = QStringLiteral("K7 v2.10");
        b.hwConfig.hardwareText = QStringLiteral("TLM-CO-500");
        b.hwConfig.hardwareValue1 = 0;
        b.hwConfig.hardwareValue2 = 100000;
        b.opInfo.operatingCounter[1] = 1;
        b.chConfig.channelText = QStringLiteral("CO_500.cfg");
        b.chConfig.sensorCode = 17;
        b.chCal.calibrationDate[1] = OleDateTime(2024, 5, 6, 0, 0, 0);
        b.user.calibrationLevel = 505;
        b.commu.apn = QStringLiteral("internet");
        b.commu.simUser = QStringLiteral("sim");
        b.commu.simPassword = QStringLiteral("pw");
        b.commu.simPin = QStringLiteral("1234");
        // The document is attached before the report host is installed, and every test then drives
        // the page through OnSetActive itself.
        page.SetDocument(&doc);
        K7TestReportHost::Install(&report);
    }
    // The host is uninstalled before the fixture's recorder is destroyed, and the link names and
    // profile are reset for the next test.
    void TearDown() override
    {
        K7TestReportHost::Install(nullptr);
        LinkNames::Reset();
        Profile::UseFile({});
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    SummaryRecorder report;
    CConfigDoc doc;
    Page page;
};

} // namespace

// Starting with the infrared flag at 0 shows that activation itself sets it to 1 and names the
// kind "Tlm".
TEST_F(ManufactureCorvelleTest, AFileWithNoUnitDiscoveredIsATlm)
{
    LinkNames::SetLinkOverIrDA(0);
    const QByteArray before = doc.GetImage();
    page.OnSetActive();
    EXPECT_EQ(LinkNames::LinkOverIrDA(), 1);
    EXPECT_EQ(LinkNames::LinkModelName(), "Tlm");
    EXPECT_EQ(page.ValueText(Page::IDC_UNIT_TYPE), "Quorel Type Tlm");
    EXPECT_EQ(page.ValueText(Page::IDC_FIRMWARE), "K7 v2.10"); // no link firmware: the block's text
    EXPECT_EQ(page.ValueText(Page::IDC_FILE), "CO_500.cfg");
    EXPECT_EQ(page.ValueText(Page::IDC_MODEL), "TLM-CO-500");
    EXPECT_EQ(page.ValueText(Page::IDC_SERIAL), "03101234");
    EXPECT_EQ(page.ValueText(Page::IDC_LOG_USED), "1%");
    EXPECT_FALSE(page.ValueText(Page::IDC_DATE).isEmpty());
    EXPECT_TRUE(page.IsControlShown(Page::IDC_MODEL));
    EXPECT_FALSE(page.IsControlShown(Page::IDC_TEST_REPORT)); // not in service mode
    EXPECT_EQ(page.CalibrationLevel(), 505);
    // Activation only reads the blocks, so the document image stays byte for byte the same.
    EXPECT_EQ(doc.GetImage(), before);
    EXPECT_TRUE(prompt.calls().empty());
}

// The low-range NX variant renames the kind on whichever link is in use.
TEST_F(ManufactureCorvelleTest, TheNxVariantRenamesTheKindInUse)
{
    // Over infrared as "Tlm": the unit becomes the NX; over Bluetooth the device name changes.
    LinkNames::SetLinkOverIrDA(1);
    LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
    LinkNames::SetLinkIrFirmwareText(QStringLiteral("IR 3.4"));
    // The rename happens on activation, so the variant is set before OnSetActive runs.
    doc.CorvelleBlocks().hwConfig.unitVariant = CorvelleHWConfigBlock::kVariantLowRangeNx;
    page.OnSetActive();
    EXPECT_EQ(LinkNames::LinkModelName(), "NX");
    EXPECT_EQ(page.ValueText(Page::IDC_UNIT_TYPE), "Quorel Low Range");
    EXPECT_EQ(page.ValueText(Page::IDC_FIRMWARE), "IR 3.4");
    EXPECT_EQ(CorvelleCurrentGroup(), CorvelleGroup::NX);

    // Off infrared, the firmware text comes from the hardware block again instead of the link.
    LinkNames::SetLinkOverIrDA(0);
    LinkNames::SetLinkBtDeviceName(QStringLiteral("QR K7"));
    page.OnSetActive();
    EXPECT_EQ(LinkNames::LinkBtDeviceName(), "QR NX");
    EXPECT_EQ(page.ValueText(Page::IDC_FIRMWARE), "K7 v2.10");

    // A name in no group: no unit type, nothing renamed.
    doc.CorvelleBlocks().hwConfig.unitVariant = 0;
    LinkNames::SetLinkBtDeviceName(QStringLiteral("Other"));
    page.OnSetActive();
    EXPECT_EQ(page.ValueText(Page::IDC_UNIT_TYPE), "");
    EXPECT_EQ(LinkNames::LinkBtDeviceName(), "Other");
}

// The unsupported variant is refused twice: once on activation and once on the test-report click.
TEST_F(ManufactureCorvelleTest, TheUnsupportedVariantIsRefused)
{
    doc.CorvelleBlocks().hwConfig.unitVariant = CorvelleHWConfigBlock::kVariantUnsupported;
    // Service mode is turned on so that the report button would be offered, which shows that the
    // refusal, not the mode, stops the report.
    Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 1);
    page.OnSetActive();
    EXPECT_TRUE(page.IsUnsupported());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "The Instrument Type is not supported by Trelvix-G");
    EXPECT_EQ(page.ValueText(Page::IDC_SERIAL), "");
    page.OnTestReport();
    EXPECT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(report.shown.empty());
}

// With service mode on the report button shows, and each summary line is a label, three tabs and
// then the value.
TEST_F(ManufactureCorvelleTest, TheTestReportGetsTheSummary)
{
    Profile::WriteInt(QStringLiteral("Service Mode"), QStringLiteral("Service Mode Enabled"), 1);
    LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
    page.OnSetActive();
    EXPECT_TRUE(page.IsControlShown(Page::IDC_TEST_REPORT));
    page.OnTestReport();
    ASSERT_EQ(report.shown.size(), 1u);
    const K7TestSummary& s = report.shown[0];
    EXPECT_EQ(s.cfgFileName, "CFG File Name:\t\t\tTLM-CO-500");
    EXPECT_TRUE(s.calibrationDate.startsWith("Calibration Date:\t\t\t"));
    EXPECT_NE(s.calibrationDate, "Calibration Date:\t\t\tInvalid DateTime");
    EXPECT_EQ(s.serialDigits, "03101234");
    EXPECT_EQ(s.serialNumber, "Serial Number:\t\t\t03101234");
    EXPECT_EQ(s.sensorType, "Sensor Type: 28-1\t\t\t17");
    EXPECT_EQ(s.firmwareVersion, "Firmware Version:\t\t\tK7 v2.10");
    EXPECT_EQ(s.memoryStatus, "Memory Status:\t\t\t1%");
    EXPECT_EQ(s.calibrationLevel, "Calibration Level:\t\t\t505");
    EXPECT_EQ(s.apn, "internet");
    EXPECT_EQ(s.simPin, "1234");

    // The K7 sends no SIM texts.
    LinkNames::SetLinkModelName(QStringLiteral("Corvelle"));
    page.OnSetActive();
    page.OnTestReport();
    ASSERT_EQ(report.shown.size(), 2u);
    EXPECT_TRUE(report.shown[1].apn.isEmpty());
    EXPECT_TRUE(report.shown[1].simPassword.isEmpty());
    EXPECT_EQ(page.ValueText(Page::IDC_UNIT_TYPE), "Quorel Type K7");

    // The screenshot is saved to the build directory for a visual check; the only assertion is
    // that the save succeeds.
    page.resize(520, 320);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_manufacture_corvelle.png")));
}
