// The online parameters: the block <-> dialog rules and the dialog's checks.
#include <gtest/gtest.h>

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ControlId.h"
#include "data/params/CorvelleUserBlock.h"
#include "data/params/TlmCommsBlock.h"
#include "params/telemetry/OnlineParams.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "sessions/TlmUnitSettings.h"
#include "tests/params/telemetry/TelemetryFixtures.h"

namespace {

// Reads the USER and COMMU blocks of a unit file built from a UnitConfig, so each test starts from
// the fixture's defaults unless it passes its own configuration. A block that fails to read is
// reported as a failure but does not stop the test.
struct Blocks
{
    CorvelleUserBlock user;
    TlmCommsBlock comms;
    explicit Blocks(const TelemetryFixtures::UnitConfig& config = {})
    {
        const QByteArray file = TelemetryFixtures::Build(config);
        EXPECT_TRUE(user.FromBytes(TelemetryFixtures::BlockOf(file, "USER")));
        EXPECT_TRUE(comms.FromBytes(TelemetryFixtures::BlockOf(file, "COMMU")));
    }
};

// The fixture's 95 s log interval shows as 1 min 35 s (95 = 60 + 35) and its 5400 s transmission
// interval as 1 h 30 min (5400 = 3600 + 1800). The stored phone text "0412345678;0498765432" is
// split at the semicolon into the two phone entries.
TEST(TlmUnitSettings, BlocksShowAsTheDialogsTexts)
{
    Blocks b; // 95 s logging, 5400 s transmission, alarms 12.5 / 5.5 / 2.1
    const OnlineParamsValues v = TlmUnitSettings::FromBlocks(b.user, b.comms);
    EXPECT_EQ(v.siteId, "Pump Station 4");
    EXPECT_EQ(v.logMinutes, "1");
    EXPECT_EQ(v.logSeconds, "35");
    EXPECT_EQ(v.transmissionHours, "1");
    EXPECT_EQ(v.transmissionMinutes, "30");
    EXPECT_EQ(v.phone1, "0412345678");
    EXPECT_EQ(v.phone2, "0498765432");
    EXPECT_EQ(v.highAlarmTenths, 125u); // kept in tenths: 12.5 is not cut to 12
    EXPECT_EQ(v.averageAlarmTenths, 55u);
    EXPECT_EQ(v.lowAlarmTenths, 21u);
    EXPECT_TRUE(v.email.isEmpty());
}

// Text entries are read through LeadingNumber: " 3h" gives 3 and "abc" gives 0, so the
// transmission interval becomes 3 * 3600 + 0 * 60 = 10800 s. The 2 min 0 s log entry becomes 120
// s.
TEST(TlmUnitSettings, EntriesGoBackIntoTheBlocks)
{
    Blocks b;
    OnlineParamsValues v = TlmUnitSettings::FromBlocks(b.user, b.comms);
    v.logMinutes = "2";
    v.logSeconds = "0";
    v.transmissionHours = " 3h";
    v.transmissionMinutes = "abc"; // no number: 0
    v.siteId = QString(70, 'S');
    v.phone1 = " (02) 9876-5432 ";
    v.phone2 = "";
    // ToBlocks returns a refusal message only when it refuses, so an empty result means the
    // entries were written.
    ASSERT_FALSE(TlmUnitSettings::ToBlocks(v, b.user, b.comms));
    EXPECT_EQ(b.user.logIntervalSeconds, 120);
    EXPECT_EQ(b.user.transmissionIntervalSeconds, 3 * 3600);
    // The 70-character site name is cut to 64 characters, the width the fixture gives the site
    // field at offset 50 of USER.
    EXPECT_EQ(b.user.siteId, QString(64, 'S'));
    // The alarms were not edited, so the high alarm keeps its 125 tenths.
    EXPECT_EQ(b.user.telemetryHighAlarm, 125);
    QByteArray commu;
    ASSERT_TRUE(b.comms.ToBytes(commu));
    // The first phone keeps only its digits, "0298765432". The empty second phone adds no
    // semicolon, so the terminating zero sits right after the ten digits, at offset 494.
    EXPECT_EQ(commu.mid(484, 11), QByteArray("0298765432\0", 11));
    EXPECT_EQ(std::uint8_t(commu[483]), 210); // the band byte as read
}

// Each case pairs a changed site name, which would fit, with one entry that cannot be stored.
// ToBlocks must refuse and leave both blocks as read, which the site name and log interval keeping
// their read values confirm.
TEST(TlmUnitSettings, AnEntryThatDoesNotFitStopsWithTheBlocksUnchanged)
{
    struct Case
    {
        const char* what;
        std::function<void(OnlineParamsValues&)> edit;
    };
    // 1093 minutes is 65580 s, above the 65535 a 16-bit log interval holds. 1193047 hours is
    // 4294969200 s, above 2^32 - 1 for the 32-bit transmission interval. 70000 tenths is above
    // 65535, and the two 14-character phone numbers are too long together.
    const Case cases[] = {
        {"log interval", [](OnlineParamsValues& v) { v.logMinutes = "1093"; }}, // 65580 s
        {"transmission", [](OnlineParamsValues& v) { v.transmissionHours = "1193047"; }},
        {"alarm", [](OnlineParamsValues& v) { v.highAlarmTenths = 70000; }},
        {"phones",
         [](OnlineParamsValues& v) {
             v.phone1 = "+6141234567890";
             v.phone2 = "+6149876543210";
         }},
    };
    for (const Case& c : cases) {
        Blocks b;
        OnlineParamsValues v = TlmUnitSettings::FromBlocks(b.user, b.comms);
        v.siteId = "changed";
        c.edit(v);
        // Here a refusal is expected, so the optional must hold a message.
        EXPECT_TRUE(TlmUnitSettings::ToBlocks(v, b.user, b.comms)) << c.what;
        EXPECT_EQ(b.user.siteId, "Pump Station 4") << c.what;
        EXPECT_EQ(b.user.logIntervalSeconds, 95) << c.what;
    }
}

// The high alarm is raised above the low one; a level of 0 is an alarm that is off. An oxygen unit's
// low alarm falls (19.5) and its high alarm rises (23.5): in order too.
TEST(TlmUnitSettings, AHighAlarmBelowTheLowAlarmIsRefused)
{
    struct Case
    {
        unsigned high, low;
        const char* message; // nullptr: accepted
    };
    // A zero on either side skips the check and equal levels pass, so only a nonzero high below a
    // nonzero low is refused. The message shows both levels through TenthsText, so 99 and 100
    // appear as 9.9 and 10.0.
    const Case cases[] = {
        {125, 21, nullptr},
        {235, 195, nullptr}, // oxygen
        {100, 100, nullptr},
        {0, 125, nullptr}, // high alarm off
        {125, 0, nullptr}, // low alarm off
        {21, 125, "The High Alarm (2.1) is below the Low Alarm (12.5). The High Alarm must not be below the "
                  "Low Alarm."},
        {99, 100, "The High Alarm (9.9) is below the Low Alarm (10.0). The High Alarm must not be below the "
                  "Low Alarm."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.high << " over " << c.low);
        // AlarmOrderRefusal returns no value when the pair is accepted; value_or turns that into
        // an empty string to compare with a null message.
        const std::optional<QString> refused = TlmUnitSettings::AlarmOrderRefusal(c.high, c.low);
        EXPECT_EQ(refused.value_or(QString()), c.message ? QString::fromLatin1(c.message) : QString());
        // The settings file's writer refuses the same pair and leaves the blocks as they were.
        Blocks b;
        OnlineParamsValues v = TlmUnitSettings::FromBlocks(b.user, b.comms);
        v.highAlarmTenths = c.high;
        v.lowAlarmTenths = c.low;
        // ToBlocks must give exactly the same refusal text as AlarmOrderRefusal, or none, so the
        // writer applies the very same rule.
        EXPECT_EQ(TlmUnitSettings::ToBlocks(v, b.user, b.comms), refused);
        // On refusal the high alarm keeps the fixture's 125; on acceptance it holds the new
        // tenths.
        EXPECT_EQ(b.user.telemetryHighAlarm, c.message ? 125 : std::int32_t(c.high));
    }
}

// LeadingNumber skips leading spaces and reads digits only, so a leading letter or a minus sign
// gives 0. ParseTenths keeps one decimal by dropping the rest (" 7.25x" gives 72, not 73). It
// returns no value when no number starts the text.
TEST(TlmUnitSettings, NumbersTenthsAndNames)
{
    EXPECT_EQ(TlmUnitSettings::LeadingNumber("  42abc"), 42);
    EXPECT_EQ(TlmUnitSettings::LeadingNumber("x42"), 0);
    EXPECT_EQ(TlmUnitSettings::LeadingNumber("-5"), 0);
    EXPECT_EQ(TlmUnitSettings::TenthsText(125), "12.5");
    EXPECT_EQ(TlmUnitSettings::TenthsText(120), "12.0");
    EXPECT_EQ(TlmUnitSettings::TenthsText(0), "0.0");
    const std::pair<const char*, std::optional<qint64>> tenths[] = {
        {"12.5", 125}, {"12", 120},           {" 7.25x", 72},     {".5", 5},
        {"0", 0},      {"abc", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [text, want] : tenths)
        EXPECT_EQ(TlmUnitSettings::ParseTenths(text), want) << text;
    // PendingSettingsName replaces a ".cfg" extension, in any letter case, with ".fcf". A name
    // without that extension gets ".fcf" appended, so an existing ".fcf" name doubles.
    const std::pair<const char*, const char*> names[] = {
        {"UNIT7.cfg", "UNIT7.fcf"},
        {"UNIT7.CFG", "UNIT7.fcf"},
        {"cfgunit.cfg", "cfgunit.fcf"}, // only the extension changes
        {"UNIT7.fcf", "UNIT7.fcf.fcf"},
    };
    for (const auto& [in, out] : names)
        EXPECT_EQ(TlmUnitSettings::PendingSettingsName(in), out) << in;
}

// Each test gets a dialog loaded with the fixture's default values and a ScriptedPrompt that
// records the messages the dialog shows. prompt is declared before dlg, so it is built first and
// destroyed last.
class OnlineParamsDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::WriteInt("Miscellaneous", "Language Number", 0);
        Blocks b;
        dlg.SetValues(TlmUnitSettings::FromBlocks(b.user, b.comms));
    }
    // set and text reach a line edit through its control id and expect the control to exist.
    void set(int id, const QString& text) { FindControlAs<QLineEdit>(&dlg, id)->setText(text); }
    QString text(int id) { return FindControlAs<QLineEdit>(&dlg, id)->text(); }

    ScriptedPrompt prompt;
    COnlineParams dlg;
};

// Alarms show as one-decimal text made from their tenths. A dialog built while the language number
// is 2 hides both notes.
TEST_F(OnlineParamsDlg, ShowsTheValuesWithOneDecimalAlarms)
{
    EXPECT_EQ(text(COnlineParams::kHighAlarm), "12.5");
    EXPECT_EQ(text(COnlineParams::kAverageAlarm), "5.5");
    EXPECT_EQ(text(COnlineParams::kLogSeconds), "35");
    EXPECT_EQ(FindControlAs<QPushButton>(&dlg, COnlineParams::kIdOk)->text(), "Upload Parameters");
    EXPECT_FALSE(FindControl(&dlg, COnlineParams::kNoteChanges)->isHidden());

    Profile::WriteInt("Miscellaneous", "Language Number", 2);
    COnlineParams german;
    EXPECT_TRUE(FindControl(&german, COnlineParams::kNoteChanges)->isHidden());
    EXPECT_TRUE(FindControl(&german, COnlineParams::kNoteMinimum)->isHidden());
}

TEST_F(OnlineParamsDlg, UploadChecksTheAddressFirstThenTheTransmissionInterval)
{
    struct Case
    {
        const char* hours;
        const char* minutes;
        const char* email;
        const char* message; // nullptr: closes with OK
    };
    // 0 h 30 min is the smallest accepted interval, and 29 min is refused. An invalid address is
    // reported alone even when the interval is also too short, so the address is checked first.
    // "a@b" is refused, while an upper-case address passes.
    const Case cases[] = {
        {"0", "30", "", nullptr},
        {"0", "29", "", "Minimum transmission interval = 30 minutes"},
        {"1", "0", "", nullptr},
        {"0", "29", "not an address",
         "Invalid email address!"},                       // the address first, the interval not checked
        {"0", "45", "Site.Manager@Example.COM", nullptr}, // upper case is a valid address
        {"0", "45", "a@b", "Invalid email address!"},
    };
    for (const Case& c : cases) {
        // Clearing the prompt and the result makes each case's messages and OK result its own.
        prompt.clear();
        dlg.setResult(0);
        set(COnlineParams::kTransmissionHours, c.hours);
        set(COnlineParams::kTransmissionMinutes, c.minutes);
        set(COnlineParams::kEmail, c.email);
        dlg.OnOK();
        if (!c.message) {
            EXPECT_EQ(dlg.result(), COnlineParams::kIdOk) << c.hours << ":" << c.minutes << " " << c.email;
            EXPECT_TRUE(prompt.calls().empty());
        } else {
            EXPECT_EQ(dlg.result(), 0) << c.message;
            ASSERT_EQ(prompt.calls().size(), 1u) << c.message;
            EXPECT_EQ(prompt.calls()[0].text, c.message);
        }
    }
    // The prompt was last cleared for the "a@b" case, so its single message is the address
    // refusal.
    EXPECT_EQ(prompt.calls().at(0).text, "Invalid email address!");
}

// "13.25" is read as 132 tenths, with the second decimal dropped, and "2" is read as 20. The
// untouched average entry keeps 55.
TEST_F(OnlineParamsDlg, AlarmEntriesAreReadWithOneDecimalAndRefusedWhenNotANumber)
{
    set(COnlineParams::kHighAlarm, "13.25");
    set(COnlineParams::kLowAlarm, "2");
    dlg.OnOK();
    ASSERT_EQ(dlg.result(), COnlineParams::kIdOk);
    EXPECT_EQ(dlg.Values().highAlarmTenths, 132u);
    EXPECT_EQ(dlg.Values().lowAlarmTenths, 20u);
    EXPECT_EQ(dlg.Values().averageAlarmTenths, 55u);

    dlg.setResult(0);
    set(COnlineParams::kAverageAlarm, "high");
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(dlg.Values().averageAlarmTenths, 55u);
}

// An entry the unit's settings file cannot hold is refused while the dialog is still open: closing
// first lost every other entry the user had typed.
TEST_F(OnlineParamsDlg, AnEntryThatDoesNotFitKeepsTheDialogOpenWithTheEntries)
{
    struct Case
    {
        int id;
        const char* entry;
        const char* message;
    };
    // The long second phone number is set in every case, and with the default first number it
    // still fits. Only the third case, where the first number is long too, reaches the phones'
    // limit.
    const Case cases[] = {
        {COnlineParams::kLogMinutes, "1093", "The logging interval is too long (at most 65535 seconds)."},
        {COnlineParams::kTransmissionHours, "1193047", "The transmission interval is too long."},
        {COnlineParams::kPhone1, "+6141234567890",
         "The mobile phone numbers are too long (at most 27 digits for both)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Blocks b;
        // SetValues restores the defaults, since the previous case left its entries in the same
        // dialog.
        dlg.SetValues(TlmUnitSettings::FromBlocks(b.user, b.comms));
        prompt.clear();
        dlg.setResult(0);
        set(COnlineParams::kPhone2, "+6149876543210");
        set(COnlineParams::kSiteId, "Changed site");
        set(COnlineParams::kHighAlarm, "14.5");
        set(c.id, c.entry);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), 0);
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text, c.message);
        // After the refusal every typed entry, the refused one included, is still in its line
        // edit.
        EXPECT_EQ(text(c.id), c.entry);
        EXPECT_EQ(text(COnlineParams::kSiteId), "Changed site");
        EXPECT_EQ(text(COnlineParams::kHighAlarm), "14.5");
    }
}

} // namespace
