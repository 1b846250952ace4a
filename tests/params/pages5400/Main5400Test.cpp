// The 5400 main page: its value lists (with the stored 255 shown as "On"), a visit that changes
// nothing, what service mode and the LINK and HW_INFO blocks show, hide and force, the log-all rule,
// the calibration-due sliders with their step buttons and labels; a picture for review.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include "controls/ControlId.h"
#include "controls/SXButton.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMain5400.h"
#include "params/sheet/ConfigSheet.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigMain5400;
using User = QR5400UserSettingsBlock;

namespace {

// Each test gets a fresh fixture. Members are built in declaration order, so `host` and `view`
// exist before `sheet` takes their addresses. They are destroyed in reverse order, so `sheet` goes
// first.
class Main5400Test : public ::testing::Test
{
protected:
    // Runs once before the suite's first test. Every page built later reads the loaded name tables
    // and the install directory set here.
    static void SetUpTestSuite()
    {
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        qputenv("TRELVIX_INSTALL_DIR", TRELVIX_SOURCE_DIR "/res");
    }
    // Removes the install directory again so that suites run later in the same process do not
    // inherit it.
    static void TearDownTestSuite() { qunsetenv("TRELVIX_INSTALL_DIR"); }

    // A unit whose stored values all lie in the page's lists; `edit` changes the blocks first.
    void Load(const std::function<void(ConfigDocCore::QR5400Set&)>& edit = {})
    {
        // The instrument type is set before the image is loaded. The sheet gets the same 6 once
        // the blocks are written back.
        doc.SetInstrumentType(6);
        ASSERT_EQ(doc.LoadImage(ParamFixtures::Q5400Container(1), true), ImageLoad::Loaded);
        auto& b = doc.Q5400Blocks();
        // Both flag sets are cleared before single bits are set, so only the bits named below are
        // on. With `kStelTwaOptions` on, the "Display ALL Stel TWA" box is shown; the LINK case
        // below turns it off to hide that box.
        b.link.featureFlags = {};
        b.link.featureFlags[QR5400SourceLinkBlock::kStelTwaOptions] = true;
        b.chConfig[0].channelText = QStringLiteral("CO");
        b.user.loggingFlags = {};
        b.user.displayFlags = {};
        b.user.loggingFlags[User::kLogEnabled] = true;
        b.user.loggingFlags[User::kLogRolling] = true;
        // `kLogFlag4` is switched on here so the edit test can check that leaving the page keeps a
        // bit the page never shows.
        b.user.loggingFlags[User::kLogFlag4] = true;
        b.user.displayFlags[User::kDisplayAllStelTwa] = true;
        b.user.loggingFlags[User::kLogAllStelTwa] = true;
        b.user.displayFlags[User::kDisplayBeeperOn] = true;
        b.user.displayFlags[User::kDisplayAuthCalDueAlarm] = true;
        // These seconds lie in the page's lists. The 180 and 30 days lie inside the slider ranges
        // set by the two "longest" values below.
        b.user.logIntervalSeconds = 300;
        b.user.backlightSeconds = 10;
        b.user.watchdogSeconds = 40;
        b.user.authCalDueDays = 180;
        b.user.userCalDueDays = 30;
        // These two values become the maxima of the authorised and user sliders: 365 and 90, as
        // the slider test reads back.
        b.hwConfig.longestAuthCalDueDays = 365;
        b.hwConfig.longestUserCalDueDays = 90;
        // Cleared so that `kUserCalDueAlarmMandatoryBit` is off unless an edit sets it.
        b.hwConfig.hardwareFlagsB = {};
        doc.ExUserText() = QStringLiteral("North shaft");
        // The edit runs after every default above, so it can override any of them.
        if (edit)
            edit(b);
        // The doc writes its own blocks into `stored` and loads that image back. The baseline for
        // later byte comparisons is therefore what the doc itself produces, not the fixture's
        // bytes.
        doc.BuildQR5400Container(stored);
        ASSERT_EQ(doc.LoadImage(stored, true), ImageLoad::Loaded);
        sheet.SetDeviceType(6);
    }
    // Pages are rebuilt from the doc on each call, so a page shows the blocks of the latest
    // `Load`. The result is null if the main page is not a `CConfigMain5400`.
    Page* Open()
    {
        sheet.BuildPages(&doc);
        auto* page = qobject_cast<Page*>(sheet.MainPage());
        sheet.SetActivePage(page);
        return page;
    }
    // Switching to the manufacturing page makes the main page leave, which writes its controls
    // into the doc. The result is false when the page refuses to be left.
    bool Leave() { return sheet.SetActivePage(sheet.ManufacturePage()); }
    // Rebuilds the image from the doc's current blocks, so it reflects whatever the last leave
    // wrote.
    QByteArray Container()
    {
        QByteArray out;
        doc.BuildQR5400Container(out);
        return out;
    }
    template <typename W> W* Control(Page* page, int id) { return FindControlAs<W>(page, id); }
    // This is a reference into the doc, so reading it after `Leave` shows what the page wrote.
    const User& Stored() const { return doc.Q5400Blocks().user; }

    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    QByteArray stored;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
};

} // namespace

// Index 8 of the interval list holds 2, which the edit test relies on. An index of -1 falls back
// to the value passed in. In the seconds list without the flag, both 7 and 255 give index 1; with
// the flag, 255 has its own index 8.
TEST(Main5400Tables, ListsAndDays)
{
    EXPECT_EQ(ValueTables::IndexOfValue(Page::IntervalTable(), 45), 0);
    EXPECT_EQ(ValueTables::IndexOfValue(Page::IntervalTable(), 2), 8);
    EXPECT_EQ(ValueTables::ValueOfIndex(Page::IntervalTable(), -1, 77), 77);
    EXPECT_EQ(ValueTables::IndexOfValue(Page::SecondsTable(false), 7), 1);
    EXPECT_EQ(ValueTables::IndexOfValue(Page::SecondsTable(false), 255), 1);
    EXPECT_EQ(ValueTables::IndexOfValue(Page::SecondsTable(true), 255), 8);
    // With index -1 and a fallback of 255, the flag-true seconds table gives 5, not the 255 passed
    // in.
    EXPECT_EQ(ValueTables::ValueOfIndex(Page::SecondsTable(true), -1, 255), 5);
    // "day" is singular only for 1; the slider labels below show "1 day" and "2 days" by this
    // rule.
    EXPECT_EQ(Page::DaysText(1), "1 day");
    EXPECT_EQ(Page::DaysText(2), "2 days");
}

TEST_F(Main5400Test, AVisitThatChangesNothingLeavesTheBlocks)
{
    // Bit 1 of the host's service features turns on service mode, which shows "Log Volts" (the
    // service-mode test shows it hidden without the bit).
    host.serviceFeatures = 1 << 1;
    // Days outside the sliders' ranges and a stored 255 stay as they are.
    for (int variant = 0; variant < 3; ++variant) {
        // Variant 0 is the defaults. Variant 1 stores days outside the slider ranges (500 above
        // 365, 0 below 1) and 255 in both seconds fields. Variant 2 flips display and logging
        // flags and sets the longest user days to 0.
        Load([variant](ConfigDocCore::QR5400Set& b) {
            if (variant == 1) {
                b.user.authCalDueDays = 500;
                b.user.userCalDueDays = 0;
                b.user.backlightSeconds = 255;
                b.user.watchdogSeconds = 255;
            }
            if (variant == 2) {
                b.user.loggingFlags[User::kLogRolling] = false;
                b.user.displayFlags[User::kDisplayTwa12Hours] = true;
                b.user.displayFlags[User::kDisplayFlashingTopLeds] = true;
                b.user.loggingFlags[User::kLogBatteryVolts] = true;
                b.hwConfig.longestUserCalDueDays = 0;
            }
        });
        Page* page = Open();
        ASSERT_NE(page, nullptr);
        if (variant == 1) {
            // A stored 255 is shown as "On" rather than as a number of seconds.
            EXPECT_EQ(Control<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "On");
            // Nine entries agrees with 255 sitting at index 8 of `SecondsTable(true)`.
            EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG)->count(), 9);
        }
        ASSERT_TRUE(Leave());
        // A byte-for-byte match shows that an untouched page writes back exactly what it read,
        // including the out-of-range days.
        EXPECT_EQ(Container(), stored) << variant;
    }
}

TEST_F(Main5400Test, TheSiteTakesNoMoreThanTheBlocksBytes)
{
    // The EX_USER block keeps the site in 447 bytes of UTF-8 and a zero byte: the edit takes what fits
    // as it is typed (a Cyrillic letter is two bytes, a CJK one three), and the written block gives
    // back what the edit showed.
    const QString cyrillic = QString(200, QChar(0x0416)); // 400 bytes
    struct Case
    {
        QString typed, shown;
    };
    // 200 Cyrillic letters take 400 bytes. Case one: 400 + 50 = 450 is too many, so 47 'a' fit
    // (447 bytes). Case two: 400 + 46 = 446, and the three-byte CJK letter would make 449, so it
    // is refused although one byte is left. Case three: 448 ASCII letters are cut to 447.
    for (const Case& c :
         {Case{cyrillic + QString(50, QLatin1Char('a')), cyrillic + QString(47, QLatin1Char('a'))},
          Case{cyrillic + QString(46, QLatin1Char('a')) + QChar(0x5317),
               cyrillic + QString(46, QLatin1Char('a'))},
          Case{QString(448, QLatin1Char('b')), QString(447, QLatin1Char('b'))}}) {
        // Each case loads afresh, so the edit starts from "North shaft" and is cleared before
        // typing.
        Load();
        Page* page = Open();
        auto* site = Control<QLineEdit>(page, Page::IDC_SITE);
        site->clear();
        for (const QChar letter : c.typed) { // typed one key at a time, as the user does
            // The key code is unknown, so the line edit inserts the event's text, one letter per
            // event.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(site, &key);
        }
        EXPECT_EQ(site->text().toStdString(), c.shown.toStdString()) << c.typed.size();
        ASSERT_TRUE(Leave());
        // A second doc loads the written container, so the check covers the bytes on disk and not
        // the first doc's string.
        CConfigDoc again;
        again.SetInstrumentType(6);
        ASSERT_EQ(again.LoadImage(Container(), true), ImageLoad::Loaded);
        EXPECT_EQ(again.ExUserText().toStdString(), c.shown.toStdString()) << c.typed.size();
    }
}

TEST_F(Main5400Test, ValuesOutsideTheListsAndEdits)
{
    host.serviceFeatures = 1 << 1;
    // None of the three values is in its list, so each is shown with "(as read)" and must be
    // stored back unchanged.
    Load([](ConfigDocCore::QR5400Set& b) {
        b.user.logIntervalSeconds = 45;
        b.user.backlightSeconds = 7;
        b.user.watchdogSeconds = 7;
    });
    // Shown as read and stored as they were.
    Page* page = Open();
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_LOG_INTERVAL)->currentText(), "45 seconds (as read)");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "7 seconds (as read)");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG)->currentText(), "7 seconds (as read)");
    EXPECT_EQ(Control<QLineEdit>(page, Page::IDC_SITE)->text(), "North shaft");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Stored().logIntervalSeconds, 45);
    EXPECT_EQ(Stored().backlightSeconds, 7);
    EXPECT_EQ(Stored().watchdogSeconds, 7);

    // A stored 255 chosen away from, and edits of the other controls.
    Load([](ConfigDocCore::QR5400Set& b) { b.user.backlightSeconds = 255; });
    page = Open();
    // Index 7 of the backlight list stores 240, replacing the stored 255.
    Control<QComboBox>(page, Page::IDC_BACKLIGHT)->setCurrentIndex(7);
    // Index 8 of the interval list stores 2, matching `IndexOfValue(IntervalTable, 2)` above.
    Control<QComboBox>(page, Page::IDC_LOG_INTERVAL)->setCurrentIndex(8);
    // "Stop" clears `kLogRolling`. The two clicks after it set the 12-hour TWA and
    // flashing-top-LED display bits.
    Control<QRadioButton>(page, Page::IDC_STOP)->click();
    Control<QRadioButton>(page, Page::IDC_12_HOUR)->click();
    Control<QRadioButton>(page, Page::IDC_FLASHING_TOP_LEDS)->click();
    // The beeper starts on from `Load`, so this click turns it off.
    Control<QCheckBox>(page, Page::IDC_BEEPER)->click();
    Control<QLineEdit>(page, Page::IDC_SITE)->setText("South shaft");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Stored().backlightSeconds, 240);
    EXPECT_EQ(Stored().logIntervalSeconds, 2);
    EXPECT_FALSE(Stored().loggingFlags[User::kLogRolling]);
    EXPECT_TRUE(Stored().displayFlags[User::kDisplayTwa12Hours]);
    EXPECT_TRUE(Stored().displayFlags[User::kDisplayFlashingTopLeds]);
    EXPECT_FALSE(Stored().displayFlags[User::kDisplayBeeperOn]);
    EXPECT_TRUE(Stored().loggingFlags[User::kLogFlag4]); // never changed by the page
    EXPECT_EQ(doc.ExUserText(), "South shaft");
}

TEST_F(Main5400Test, ServiceModeLinkAndHardwareRules)
{
    // Without service mode: the authorised alarm is forced on, "Log Volts" hidden but kept.
    Load([](ConfigDocCore::QR5400Set& b) {
        b.user.displayFlags[User::kDisplayAuthCalDueAlarm] = false;
        b.user.loggingFlags[User::kLogBatteryVolts] = true;
        b.hwConfig.hardwareFlagsB[QR5400HWCfgBlock::kUserCalDueAlarmMandatoryBit] = true;
    });
    Page* page = Open();
    auto* auth = Control<QCheckBox>(page, Page::IDC_AUTH_CAL_DUE);
    auto* user = Control<QCheckBox>(page, Page::IDC_USER_CAL_DUE);
    // Without service mode, the authorised alarm box is checked and disabled even though the
    // stored flag was cleared.
    EXPECT_TRUE(auth->isChecked());
    EXPECT_FALSE(auth->isEnabled());
    // The hardware mandatory bit forces the user alarm box checked and disabled in the same way.
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(user->isEnabled());
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LOG_VOLTS));
    ASSERT_TRUE(Leave());
    // Leaving stores both forced alarms. The hidden "Log Volts" flag is written back as it was
    // read.
    EXPECT_TRUE(Stored().displayFlags[User::kDisplayAuthCalDueAlarm]);
    EXPECT_TRUE(Stored().displayFlags[User::kDisplayUserCalDueAlarm]);
    EXPECT_TRUE(Stored().loggingFlags[User::kLogBatteryVolts]);

    // "Display ALL Stel TWA" cleared: "Log ALL Stel TWA" and the TWA period go, and it is stored clear.
    host.serviceFeatures = 1 << 1;
    Load();
    page = Open();
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LOG_VOLTS));
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LOG_ALL_STEL));
    // "Display ALL Stel TWA" starts checked, so this click clears it.
    Control<QCheckBox>(page, Page::IDC_DISPLAY_ALL_STEL)->click();
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LOG_ALL_STEL));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_TWA_GROUP));
    // The hidden log-all box stays checked, yet the leave stores the flag clear. The rule is
    // applied on writing, not to the box.
    EXPECT_TRUE(Control<QCheckBox>(page, Page::IDC_LOG_ALL_STEL)->isChecked());
    ASSERT_TRUE(Leave());
    EXPECT_FALSE(Stored().loggingFlags[User::kLogAllStelTwa]);
    EXPECT_FALSE(Stored().displayFlags[User::kDisplayAllStelTwa]);

    // A LINK block without the option hides 1043; 1040 still follows the stored display flag.
    Load([](ConfigDocCore::QR5400Set& b) {
        b.link.featureFlags[QR5400SourceLinkBlock::kStelTwaOptions] = false;
    });
    page = Open();
    EXPECT_FALSE(page->IsControlShown(Page::IDC_DISPLAY_ALL_STEL));
    // The log-all box stays shown because the stored display flag is still set by `Load`.
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LOG_ALL_STEL));
}

TEST_F(Main5400Test, CalibrationDueSlidersAndStepButtons)
{
    host.serviceFeatures = 1 << 1;
    Load([](ConfigDocCore::QR5400Set& b) {
        // With the user alarm flag cleared, the user slider, its step buttons and its label start
        // disabled.
        b.user.authCalDueDays = 2;
        b.user.displayFlags[User::kDisplayUserCalDueAlarm] = false;
    });
    Page* page = Open();
    auto* auth = Control<QSlider>(page, Page::IDC_AUTH_SLIDER);
    auto* user = Control<QSlider>(page, Page::IDC_USER_SLIDER);
    // The slider ranges run from 1 to the hardware block's longest days, 365 and 90.
    EXPECT_EQ(auth->minimum(), 1);
    EXPECT_EQ(auth->maximum(), 365);
    EXPECT_EQ(auth->value(), 2);
    EXPECT_EQ(user->maximum(), 90);
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_AUTH_DAYS)->text(), "2 days");
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_USER_DAYS)->text(), "30 days");
    // In Qt text a single '&' marks a mnemonic, so "&&" is how a literal '&' appears in the label.
    EXPECT_EQ(Control<QRadioButton>(page, Page::IDC_LEFT_RIGHT_LEDS)->text(), "Left && Right LEDs");
    for (int id : {Page::IDC_AUTH_DOWN, Page::IDC_AUTH_UP, Page::IDC_USER_DOWN, Page::IDC_USER_UP})
        EXPECT_TRUE(Control<CSXButton>(page, id)->HasIcon()) << id;
    // The user slider group follows its check box.
    EXPECT_FALSE(user->isEnabled());
    EXPECT_FALSE(Control<QWidget>(page, Page::IDC_USER_UP)->isEnabled());
    // Checking the user alarm enables the whole user group: the slider, the step buttons and the
    // days label.
    Control<QCheckBox>(page, Page::IDC_USER_CAL_DUE)->click();
    EXPECT_TRUE(user->isEnabled());
    EXPECT_TRUE(Control<QLabel>(page, Page::IDC_USER_DAYS)->isEnabled());

    // Stepping down from 2 gives 1, and the label follows at once in the singular.
    Control<CSXButton>(page, Page::IDC_AUTH_DOWN)->click();
    EXPECT_EQ(auth->value(), 1);
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_AUTH_DAYS)->text(), "1 day");
    Control<CSXButton>(page, Page::IDC_AUTH_DOWN)->click(); // at the end: unchanged
    EXPECT_EQ(auth->value(), 1);
    // The user slider steps from 30 to 31 and its label updates.
    Control<CSXButton>(page, Page::IDC_USER_UP)->click();
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_USER_DAYS)->text(), "31 days");
    user->setValue(90);
    // At the maximum of 90 the up button leaves the value and label unchanged.
    Control<CSXButton>(page, Page::IDC_USER_UP)->click();
    EXPECT_EQ(user->value(), 90);
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_USER_DAYS)->text(), "90 days");
    ASSERT_TRUE(Leave());
    // Leaving stores the slider values and the user alarm flag checked above.
    EXPECT_EQ(Stored().authCalDueDays, 1);
    EXPECT_EQ(Stored().userCalDueDays, 90);
    EXPECT_TRUE(Stored().displayFlags[User::kDisplayUserCalDueAlarm]);

    // The main page is made active again after `Leave` so the saved picture shows it.
    sheet.SetActivePage(page);
    sheet.resize(900, 700);
    sheet.show();
    QCoreApplication::processEvents();
    // `save` returns false if the PNG cannot be written to the build directory.
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_main_5400.png")));
}
