// The K7, Tlm and NX main page: its rules as tables, and the page in a parameter sheet: blocks in,
// activation, changes, leave, blocks out; the estimate's worked example, the transmission check, the
// band and region lists and the kind name's group.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/pages/CorvelleMainRules.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigMainCorvelle;
namespace R = CorvelleMainRules;

TEST(CorvelleMainRules, BandsAndRegions)
{
    EXPECT_EQ(R::BandCodeOfByte(204), 4);
    EXPECT_EQ(R::BandCodeOfByte(205), 5);
    EXPECT_EQ(R::BandCodeOfByte(200), 200);
    EXPECT_EQ(R::BandCodeOfByte(4), 4);
    EXPECT_EQ(R::BandIndexOfCode(5), 0);
    EXPECT_EQ(R::BandIndexOfCode(4), 1);
    EXPECT_EQ(R::BandIndexOfCode(0), -1);
    EXPECT_EQ(R::RegionIndexOfByte(4), 4);   // "USA"
    EXPECT_EQ(R::RegionIndexOfByte(204), -1); // compared unadjusted
    EXPECT_EQ(R::RegionItems()[4], "USA");
    struct Case
    {
        bool region;
        int index;
        std::optional<int> code;
    };
    for (const Case c : {Case{true, 4, 4}, Case{true, 3, 5} /* UAE */, Case{true, 0, 5}, Case{false, 1, 4},
                         Case{false, 0, 5}, Case{false, -1, std::nullopt}, Case{true, 5, std::nullopt}})
        EXPECT_EQ(R::ChosenBandCode(c.region, c.index), c.code) << c.region << " " << c.index;
}

TEST(CorvelleMainRules, TransmissionIntervalAndDueDays)
{
    EXPECT_TRUE(R::TransmissionIntervalOk(1, 0, 30));
    EXPECT_FALSE(R::TransmissionIntervalOk(1, 0, 29));
    EXPECT_TRUE(R::TransmissionIntervalOk(0, 0, 0)); // a K7 leaves with any interval
    EXPECT_TRUE(R::TransmissionIntervalOk(2, 1, 0));
    EXPECT_EQ(R::DueDaysText(1), "1 day");
    EXPECT_EQ(R::DueDaysText(30), "30 days");
    std::array<bool, 16> flags{};
    EXPECT_EQ(R::ExtraValues(true, true, false, flags), 2);
    flags[5] = true;
    EXPECT_EQ(R::ExtraValues(false, false, false, flags), 0);
    flags[15] = true;
    EXPECT_EQ(R::ExtraValues(false, false, true, flags), 2);
}

namespace {

class MainCorvelleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }
    void SetUp() override
    {
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
        Profile::UseFile(QDir(dir.path()).filePath(QStringLiteral("profile.ini")));
        doc.SetInstrumentType(7);
        ASSERT_EQ(doc.LoadImage(ParamFixtures::CorvelleContainer(true), true), ImageLoad::Loaded);
        auto& b = doc.CorvelleBlocks();
        b.hwConfig.unitVariant = 1;
        b.hwConfig.hardwareValue1 = 0;
        b.hwConfig.hardwareValue2 = 1000000;
        b.hwConfig.hardwareFlagsB = {};
        b.opInfo.operatingCounter[1] = 0;
        b.user.optionsAFlags = {};
        b.user.optionsAFlags[CorvelleUserBlock::kARollingLog] = true;
        b.user.optionsBFlags = {};
        b.user.logIntervalSeconds = 60;
        b.user.transmissionIntervalSeconds = 3600 + 30 * 60;
        b.user.calibrationLevel = 505;
        b.user.telemetryAverageAlarm = 125;
        b.user.telemetryLowAlarm = 50;
        b.user.telemetryHighAlarm = 2000;
        b.user.userWord1 = 180;
        b.user.siteId = QStringLiteral("Pump house 2");
        b.chCal.calibrationDate[1] = OleDateTime::currentTime() - OleDateTimeSpan(10.0);
        b.commu.bandByte = 204;
        b.commu.ftpServer = QStringLiteral("ftp.example.net");
        b.commu.alarmNumber1 = QStringLiteral("+441234");
        sheet.SetDeviceType(7);
        sheet.BuildPages(&doc);
        page = qobject_cast<Page*>(sheet.MainPage());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(sheet.SetActivePage(page));
    }
    void TearDown() override
    {
        LinkNames::Reset();
        Profile::UseFile({});
    }
    template <typename W> W* Control(int id) { return FindControlAs<W>(page, id); }
    void Type(int id, const QString& text)
    {
        Control<QLineEdit>(id)->setText(text);
        emit Control<QLineEdit>(id)->textEdited(text);
    }

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
    Page* page = nullptr;
};

} // namespace

TEST_F(MainCorvelleTest, ShowsTheBlocksAndTheEstimate)
{
    EXPECT_EQ(page->Group(), CorvelleGroup::Tlm);
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_SITE)->text(), "Pump house 2");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_LOG_MINUTES)->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_LOG_SECONDS)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_TX_HOURS)->text(), "1");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_TX_MINUTES)->text(), "30");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_CAL_LEVEL)->text(), "50.5");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_AVERAGE_ALARM)->text(), "12.5");
    EXPECT_EQ(Control<QLabel>(Page::IDC_DUE_DAYS_TEXT)->text(), "180 days");
    // Rolling, no extras, 60 s over 1,000,000 bytes: 333,333 records, 231 days 11 hours 33 minutes.
    EXPECT_EQ(Control<QLabel>(Page::IDC_EST_DAYS)->text(), "231");
    EXPECT_EQ(Control<QLabel>(Page::IDC_EST_HOURS)->text(), "11");
    EXPECT_EQ(Control<QLabel>(Page::IDC_EST_MINUTES)->text(), "33");
    // Byte 483 of 204 preselects "950-1900"; the telemetry unit keeps its memory behaviour.
    EXPECT_EQ(Control<QComboBox>(Page::IDC_BAND_LIST)->currentText(), "950-1900");
    EXPECT_FALSE(Control<QRadioButton>(Page::IDC_STOP)->isEnabled());
    EXPECT_TRUE(Control<QWidget>(Page::IDC_TX_HOURS)->isEnabled());
    EXPECT_FALSE(Control<QLabel>(Page::IDC_DATE_NOT_SET)->isVisibleTo(page));
    EXPECT_TRUE(prompt.calls().empty()); // not overdue

    // Temperature and battery logging: 7 bytes per record.
    Control<QCheckBox>(Page::IDC_LOG_TEMPERATURE)->click();
    Control<QCheckBox>(Page::IDC_LOG_BATTERY)->click();
    const auto span = page->UpdateLoggingTimeText();
    EXPECT_EQ(span.days, int(142857LL * 60 / 86400));

    sheet.resize(1100, 560);
    sheet.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_main_corvelle.png")));
}

TEST_F(MainCorvelleTest, LeavingWritesTheBlocks)
{
    ConfigDocCore original;
    original.SetInstrumentType(7);
    ASSERT_EQ(original.LoadImage(ParamFixtures::CorvelleContainer(true), true), ImageLoad::Loaded);
    const std::uint8_t bandBefore = original.CorvelleBlocks().commu.bandByte;
    Type(Page::IDC_LOG_MINUTES, QStringLiteral("62"));
    Type(Page::IDC_LOG_SECONDS, QStringLiteral("5"));
    Control<QLineEdit>(Page::IDC_CAL_LEVEL)->setText(QStringLiteral("12.34"));
    Control<QLineEdit>(Page::IDC_HIGH_ALARM)->setText(QStringLiteral("99.9"));
    Control<QCheckBox>(Page::IDC_KEY_LOCK)->click();
    Control<QRadioButton>(Page::IDC_FAHRENHEIT)->click();
    page->OnDueStep(1);
    ASSERT_TRUE(page->OnKillActive());
    const auto& b = doc.CorvelleBlocks();
    EXPECT_EQ(b.user.logIntervalSeconds, 3725);
    EXPECT_EQ(b.user.calibrationLevel, 123);
    EXPECT_EQ(b.user.telemetryHighAlarm, 999);
    EXPECT_EQ(b.user.telemetryAverageAlarm, 125); // untouched text keeps its raw value
    EXPECT_EQ(b.user.transmissionIntervalSeconds, 5400);
    EXPECT_EQ(b.user.userWord1, 181);
    EXPECT_TRUE(b.user.optionsAFlags[CorvelleUserBlock::kAKeyLock]);
    EXPECT_TRUE(b.user.optionsBFlags[CorvelleUserBlock::kBFahrenheit]);
    EXPECT_TRUE(b.user.optionsAFlags[CorvelleUserBlock::kARollingLog]);
    EXPECT_EQ(b.commu.ftpServer, "ftp.example.net");
    EXPECT_EQ(b.commu.alarmNumber1, "+441234");
    // No band chosen: the block keeps byte 483 as read (a value above 200 included).
    EXPECT_TRUE(b.commu.bandText.isEmpty());
    QByteArray container;
    doc.BuildCorvelleContainer(container);
    ConfigDocCore again;
    again.SetInstrumentType(7);
    ASSERT_EQ(again.LoadImage(container, true), ImageLoad::Loaded);
    EXPECT_EQ(again.CorvelleBlocks().commu.bandByte, bandBefore);
    EXPECT_EQ(again.CorvelleBlocks().user.logIntervalSeconds, 3725);
    EXPECT_EQ(again.CorvelleBlocks().user.calibrationLevel, 123);

    // A region chosen by the user: "UAE" gives 5, "USA" 4.
    page->OnRegionMode();
    EXPECT_EQ(Control<QComboBox>(Page::IDC_BAND_LIST)->currentIndex(), -1); // 204 is not exactly 4
    auto* list = Control<QComboBox>(Page::IDC_BAND_LIST);
    list->setCurrentIndex(3);
    emit list->activated(3);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(b.commu.bandText, "5");
    list->setCurrentIndex(4);
    emit list->activated(4);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(b.commu.bandText, "4");
}

TEST_F(MainCorvelleTest, ChecksOnChangeAndLeave)
{
    // A zero log interval is refused as typed; the seconds return.
    Type(Page::IDC_LOG_MINUTES, QStringLiteral("0"));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Logging interval must be higher than 0");
    EXPECT_EQ(prompt.calls()[0].caption, "Trelvix");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_LOG_SECONDS)->text(), "0");
    Type(Page::IDC_LOG_SECONDS, QStringLiteral("30"));
    EXPECT_EQ(prompt.calls().size(), 1u);
    prompt.clear();

    // 30 minutes passes, 29 stays with the message.
    Control<QLineEdit>(Page::IDC_TX_HOURS)->setText(QStringLiteral("0"));
    Control<QLineEdit>(Page::IDC_TX_MINUTES)->setText(QStringLiteral("29"));
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Transmission interval must be more than 30 minutes");
    EXPECT_EQ(prompt.calls()[0].caption, "Validation Error");
    Control<QLineEdit>(Page::IDC_TX_MINUTES)->setText(QStringLiteral("30"));
    EXPECT_TRUE(page->OnKillActive());
    prompt.clear();

    // A log interval above 65535 seconds and a level that is no number are refused.
    Control<QLineEdit>(Page::IDC_LOG_MINUTES)->setText(QStringLiteral("1093"));
    EXPECT_FALSE(page->OnKillActive());
    Control<QLineEdit>(Page::IDC_LOG_MINUTES)->setText(QStringLiteral("1092"));
    Control<QLineEdit>(Page::IDC_LOG_SECONDS)->setText(QStringLiteral("15")); // 65535 s
    EXPECT_TRUE(page->OnKillActive());
    Control<QLineEdit>(Page::IDC_LOW_ALARM)->setText(QStringLiteral("abc"));
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(prompt.calls().size(), 2u);
}

TEST_F(MainCorvelleTest, TheK7AndUnknownNamesLeaveCommuAlone)
{
    for (const char* name : {"Corvelle", "Something else"}) {
        LinkNames::SetLinkModelName(QString::fromLatin1(name));
        doc.CorvelleBlocks().hwConfig.unitVariant = 0;
        ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
        ASSERT_TRUE(sheet.SetActivePage(page));
        EXPECT_EQ(page->Group(), CorvelleGroup::K7) << name;
        EXPECT_FALSE(Control<QWidget>(Page::IDC_TX_HOURS)->isEnabled());
        EXPECT_TRUE(Control<QRadioButton>(Page::IDC_STOP)->isEnabled());
        page->OnDefaultIpAddress();
        Profile::WriteString(QStringLiteral("Miscellaneous"), QStringLiteral("IP Address"), "10.0.0.9");
        page->OnDefaultIpAddress();
        EXPECT_EQ(page->FtpServer(), "10.0.0.9");
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(doc.CorvelleBlocks().commu.ftpServer, "ftp.example.net") << name;
    }
}

TEST_F(MainCorvelleTest, CalibrationDates)
{
    // Overdue: the warning, captioned "Trelvix".
    doc.CorvelleBlocks().chCal.calibrationDate[1] = OleDateTime::currentTime() - OleDateTimeSpan(400.0);
    ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
    prompt.clear();
    ASSERT_TRUE(sheet.SetActivePage(page));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Warning -- User Calibration Due");
    EXPECT_EQ(prompt.calls()[0].caption, "Trelvix");

    // No valid date: 1 January 2008, "Date Currently Not Set", and no overdue warning.
    doc.CorvelleBlocks().chCal.calibrationDate[1] = OleDateTime::invalid();
    ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
    prompt.clear();
    ASSERT_TRUE(sheet.SetActivePage(page));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(Control<QLabel>(Page::IDC_DATE_NOT_SET)->isVisibleTo(page));
    EXPECT_FALSE(doc.KeptDueDate().isValid());

    // The slider's buttons stop at 1 and 365.
    for (int i = 0; i < 400; ++i)
        page->OnDueStep(-1);
    EXPECT_EQ(Control<QLabel>(Page::IDC_DUE_DAYS_TEXT)->text(), "1 day");
    for (int i = 0; i < 400; ++i)
        page->OnDueStep(1);
    EXPECT_EQ(Control<QLabel>(Page::IDC_DUE_DAYS_TEXT)->text(), "365 days");
}
