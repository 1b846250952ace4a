// The K7, Tlm and NX main page: its rules as tables, and the page in a parameter sheet: blocks in,
// activation, changes, leave, blocks out; the estimate's worked example, the transmission check, the
// band and region lists and the kind name's group.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "comms/LinkNames.h"
#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainCorvelle.h"
#include "params/pages/CorvelleMainRules.h"
#include "params/sheet/ConfigSheet.h"
#include "params/sheet/ConfigTimeFiles.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/corvelle/CorvelleSheetKit.h"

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
    EXPECT_EQ(R::RegionIndexOfByte(4), 4);    // "USA"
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

TEST_F(MainCorvelleTest, TheSiteTakesNoMoreThanTheUnitsSixtyFourBytes)
{
    // The USER block keeps the site in 64 bytes of the language's code page: the edit takes what fits
    // as it is typed, and the written block gives back what the edit showed (a letter outside ASCII
    // is two or three bytes in UTF-8, one in the Western code page).
    const QString cyrillic = QString(40, QChar(0x0416));
    const QString latin64 = QString(64, QLatin1Char('a'));
    struct Case
    {
        int language;
        QString typed, shown;
    };
    for (const Case& c : {Case{0, cyrillic, cyrillic.left(32)}, Case{0, latin64 + QLatin1Char('b'), latin64},
                          Case{0, QString(31, QChar(0x0416)) + QChar(0x5317), QString(31, QChar(0x0416))},
                          Case{2, QString(65, QChar(0x00E9)), QString(64, QChar(0x00E9))}}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), c.language);
        auto* site = Control<QLineEdit>(Page::IDC_SITE);
        site->clear();
        for (const QChar letter : c.typed) { // typed one key at a time, as the user does
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(site, &key);
        }
        EXPECT_EQ(site->text().toStdString(), c.shown.toStdString()) << c.language << " " << c.typed.size();
        ASSERT_TRUE(page->OnKillActive());
        QByteArray container;
        doc.BuildCorvelleContainer(container);
        ConfigDocCore again;
        again.SetInstrumentType(7);
        ASSERT_EQ(again.LoadImage(container, true), ImageLoad::Loaded);
        EXPECT_EQ(again.CorvelleBlocks().user.siteId.toStdString(), site->text().toStdString())
            << c.language << " " << c.typed.size();
    }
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

TEST_F(MainCorvelleTest, ATlmUnitIsHeldToTheIntervalWhateverTheLoadedHardwareBlockSays)
{
    // A K7's parameter file opened over the connected Tlm brings the K7's HW_INFO (telemetry type 0).
    // The page still serves the Tlm (its telemetry controls are live), and the interval it would write
    // to the Tlm is checked as for the Tlm's own parameters.
    doc.CorvelleBlocks().hwConfig.unitVariant = 0;
    ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
    ASSERT_TRUE(sheet.SetActivePage(page));
    ASSERT_EQ(page->Group(), CorvelleGroup::Tlm);
    ASSERT_TRUE(Control<QWidget>(Page::IDC_TX_HOURS)->isEnabled());
    prompt.clear();
    Control<QLineEdit>(Page::IDC_TX_HOURS)->setText(QStringLiteral("0"));
    Control<QLineEdit>(Page::IDC_TX_MINUTES)->setText(QStringLiteral("0"));
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Transmission interval must be more than 30 minutes");
    Control<QLineEdit>(Page::IDC_TX_MINUTES)->setText(QStringLiteral("30"));
    EXPECT_TRUE(page->OnKillActive());
}

// A Tlm's high alarm typed below its low alarm is refused on leaving, naming both levels, and the
// block keeps what it held; equal levels pass. Stored in that order, the pair still shows. A K7, whose
// telemetry alarms are greyed, leaves with the stored pair as it is.
TEST_F(MainCorvelleTest, ATlmHighAlarmBelowItsLowAlarmIsRefused)
{
    auto& b = doc.CorvelleBlocks();
    prompt.clear();
    Control<QLineEdit>(Page::IDC_HIGH_ALARM)->setText(QStringLiteral("4.9"));
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              "The High Alarm (4.9) is below the Low Alarm (5.0). The High Alarm must not be below the Low Alarm.");
    EXPECT_EQ(prompt.calls()[0].caption, "Validation Error");
    EXPECT_EQ(Control<QLineEdit>(Page::IDC_HIGH_ALARM)->selectedText(), "4.9");
    EXPECT_EQ(b.user.telemetryHighAlarm, 2000);
    Control<QLineEdit>(Page::IDC_HIGH_ALARM)->setText(QStringLiteral("5.0"));
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_EQ(b.user.telemetryHighAlarm, 50);

    for (const char* name : {"Corvelle", "Tlm"}) {
        SCOPED_TRACE(name);
        LinkNames::SetLinkModelName(QString::fromLatin1(name));
        ASSERT_TRUE(sheet.SetActivePage(sheet.ManufacturePage()));
        b.user.telemetryHighAlarm = 40;
        b.user.telemetryLowAlarm = 300;
        ASSERT_TRUE(sheet.SetActivePage(page));
        EXPECT_EQ(Control<QLineEdit>(Page::IDC_HIGH_ALARM)->text(), "4.0");
        EXPECT_EQ(Control<QLineEdit>(Page::IDC_LOW_ALARM)->text(), "30.0");
        prompt.clear();
        EXPECT_EQ(page->OnKillActive(), page->Group() == CorvelleGroup::K7);
        EXPECT_EQ(prompt.calls().size(), page->Group() == CorvelleGroup::K7 ? 0u : 1u);
        EXPECT_EQ(b.user.telemetryHighAlarm, 40);
        EXPECT_EQ(b.user.telemetryLowAlarm, 300);
    }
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

TEST_F(MainCorvelleTest, AnUnsupportedTelemetryTypeIsNeverShown)
{
    // Byte 89 = 3: the manufacturing and main pages refuse in turn and "File Operations" comes to the
    // front; a click on the main page's tab says so again and stays there.
    doc.CorvelleBlocks().hwConfig.unitVariant = CorvelleHWConfigBlock::kVariantUnsupported;
    prompt.clear();
    sheet.BuildPages(&doc);
    EXPECT_EQ(sheet.GetActivePage(), static_cast<CPropertyPage*>(sheet.TimeFilesPage()));
    ASSERT_EQ(prompt.calls().size(), 2u);
    for (const auto& call : prompt.calls())
        EXPECT_EQ(call.text, "The Instrument Type is not supported by Trelvix-G");
    prompt.clear();
    EXPECT_TRUE(sheet.SetActivePage(sheet.MainPage()));
    EXPECT_EQ(sheet.GetActivePage(), static_cast<CPropertyPage*>(sheet.TimeFilesPage()));
    EXPECT_EQ(sheet.Tabs()->currentIndex(), sheet.GetActiveIndex());
    EXPECT_EQ(prompt.calls().size(), 1u);
    // Nothing was written: the leave never ran on the refused page.
    EXPECT_EQ(doc.CorvelleBlocks().user.siteId, "Pump house 2");

    // A supported type again: the page comes to the front.
    doc.CorvelleBlocks().hwConfig.unitVariant = 1;
    EXPECT_TRUE(sheet.SetActivePage(sheet.MainPage()));
    EXPECT_EQ(sheet.GetActivePage(), static_cast<CPropertyPage*>(sheet.MainPage()));
}

TEST_F(MainCorvelleTest, WithoutAUnitTheCalibrationWarningFrameIsGreyed)
{
    // Opened without a unit: the frame and the months controls are greyed; the slider still works.
    for (int id : {Page::IDC_CAL_WARNING_FRAME, Page::IDC_MONTHS_ADD, Page::IDC_MONTHS_COMBO,
                   Page::IDC_MONTHS_LABEL, Page::IDC_MONTHS_BUTTON, Page::IDC_DATE_NOT_SET})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
    for (int id : {Page::IDC_DUE_SLIDER, Page::IDC_DUE_DOWN, Page::IDC_DUE_UP})
        EXPECT_TRUE(Control<QWidget>(id)->isEnabled()) << id;
    for (int id :
         {Page::IDC_MONTHS_ADD, Page::IDC_MONTHS_COMBO, Page::IDC_MONTHS_LABEL, Page::IDC_MONTHS_BUTTON})
        EXPECT_TRUE(Control<QWidget>(id)->isHidden()) << id;
    EXPECT_EQ(Control<QComboBox>(Page::IDC_MONTHS_COMBO)->currentIndex(), 5);
    page->OnDueStep(1);
    EXPECT_EQ(Control<QLabel>(Page::IDC_DUE_DAYS_TEXT)->text(), "181 days");
}

namespace {

// The editor's view over a recording comms object: a Tlm unit (model code 140) read into the editor.
class CorvelleViewTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }
    void SetUp() override
    {
        LinkNames::Reset();
        LinkNames::SetLinkOverIrDA(1);
        LinkNames::SetLinkModelName(QStringLiteral("Tlm"));
        Profile::UseFile(dir.filePath(QStringLiteral("profile.ini")));
        comms.Connect(7, 140);
        host.comms = &comms;
        view.OnInitialUpdate();
        view.SetReadFromUnit(true);
        view.StartRetrieve();
        ASSERT_TRUE(comms.readTarget);
        *comms.readTarget = Container(kUnitDate);
        view.OnCommsFinished();
        ASSERT_TRUE(view.AreParametersLoaded());
    }
    void TearDown() override
    {
        LinkNames::Reset();
        Profile::UseFile({});
    }
    // A Tlm container whose last calibration date is `date`.
    static QByteArray Container(const OleDateTime& date)
    {
        ConfigDocCore core;
        core.SetInstrumentType(7);
        EXPECT_EQ(core.LoadImage(ParamFixtures::CorvelleContainer(true), true), ImageLoad::Loaded);
        core.CorvelleBlocks().hwConfig.unitVariant = 1;
        core.CorvelleBlocks().user.transmissionIntervalSeconds = 3600;
        core.CorvelleBlocks().user.userWord1 = 30;
        core.CorvelleBlocks().chCal.calibrationDate[1] = date;
        QByteArray bytes;
        core.BuildCorvelleContainer(bytes, CorvelleTarget::File);
        return bytes;
    }
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    Page* Main() { return qobject_cast<Page*>(view.Sheet()->MainPage()); }

    const OleDateTime kUnitDate = OleDateTime::currentTime() - OleDateTimeSpan(20.0);
    const OleDateTime kFileDate = OleDateTime(2021, 6, 1, 0, 0, 0);
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    CConfig view{&doc, &host};
};

} // namespace

TEST_F(CorvelleViewTest, ForAUnitTheFrameIsLiveAndARawFileKeepsTheRememberedDate)
{
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    EXPECT_TRUE(FindControlAs<QWidget>(Main(), Page::IDC_CAL_WARNING_FRAME)->isEnabled());
    EXPECT_TRUE(FindControlAs<QWidget>(Main(), Page::IDC_MONTHS_COMBO)->isEnabled());
    EXPECT_EQ(Main()->LastCalibrationDate().toQDateTime().date(), kUnitDate.toQDateTime().date());
    EXPECT_EQ(doc.KeptDueDate().toQDateTime().date(), kUnitDate.toQDateTime().date());

    // A file that is neither a container nor a user parameter file is refused, but leaves the view
    // marked as having opened a raw file ...
    QByteArray bad("\xFF\x8C", 2);
    bad.append(QByteArray(40, '\x7F'));
    prompt.queueFile(WriteFile("bad.cfg", bad));
    view.OnOpenConfigFile();
    ASSERT_TRUE(view.IsRawFileOpened());
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().text, "User Configuration open failed");

    // ... so a container opened next shows the remembered date of the unit, not the file's, with the
    // due date from it, and keeps remembering it.
    prompt.queueFile(WriteFile("other.cfg", Container(kFileDate)));
    view.OnOpenConfigFile();
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    EXPECT_EQ(doc.CorvelleBlocks().chCal.calibrationDate[1].toQDateTime().date(),
              kFileDate.toQDateTime().date());
    EXPECT_EQ(Main()->LastCalibrationDate().toQDateTime().date(), kUnitDate.toQDateTime().date());
    EXPECT_EQ(Main()->DueDate().toQDateTime().date(), kUnitDate.toQDateTime().date().addDays(30));
    EXPECT_EQ(doc.KeptDueDate().toQDateTime().date(), kUnitDate.toQDateTime().date());
    EXPECT_FALSE(FindControlAs<QLabel>(Main(), Page::IDC_DATE_NOT_SET)->isVisibleTo(Main()));

    // Once the view is activated again the flag is cleared and the block's date shows (overdue).
    view.OnActivateView(true);
    prompt.clear();
    ASSERT_TRUE(view.Sheet()->ReactivateCurrentPage());
    EXPECT_EQ(Main()->LastCalibrationDate().toQDateTime().date(), kFileDate.toQDateTime().date());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Warning -- User Calibration Due");
}

// The editor's frame takes the room its pages need: on the main page every label, box, button and
// date reads whole (a fixed frame squeezed it to "Log Inte", "Insta", a last calibration date of
// "29 C"), with Write and Close under the frame; it never shrinks back while the editor is open.
TEST_F(CorvelleViewTest, EveryTextOfTheMainPageReadsWhole)
{
    view.resize(1600, 1000);
    view.show();
    ASSERT_TRUE(view.Sheet()->SetActivePage(Main()));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(); // the sheet's layout request, then the frame's new size
    int checked = 0;
    for (QWidget* w : Main()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(Main()) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                         qobject_cast<QAbstractSpinBox*>(w)))
            continue;
        ++checked;
        // A push button's own minimum is the style's usual button width; its text is what must fit.
        const auto* push = qobject_cast<QPushButton*>(w);
        const int needed =
            push ? push->fontMetrics().horizontalAdvance(push->text()) + 8 : w->minimumSizeHint().width();
        EXPECT_GE(w->width(), needed)
            << w->metaObject()->className() << " " << ControlId(w) << " "
            << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text().toStdString() : std::string());
    }
    EXPECT_GT(checked, 20);
    const QRect frame = view.SheetFrame()->geometry();
    EXPECT_GE(frame.width(), 760);
    EXPECT_GT(view.WriteButton()->geometry().top(), frame.bottom());
    EXPECT_GT(view.CloseButton()->geometry().top(), frame.bottom());
    EXPECT_FALSE(view.WriteButton()->geometry().intersects(view.CloseButton()->geometry()));
    EXPECT_TRUE(view.rect().contains(view.CloseButton()->geometry()));

    const QSize grown = view.SheetFrame()->size();
    ASSERT_TRUE(view.Sheet()->SetActivePage(0));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(view.SheetFrame()->size(), grown);
}
