// The 5300 gas-channel page: its rules as tables, and the page over a unit's image: a visit that keeps
// every level byte, the sensor texts, the alarm-mode switches and their remembered values, the
// firmware-49 swap, the leave checks with and without service feature 1, the STEL/TWA edits the unit
// does not display, the discard flag.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QRadioButton>
#include <QTemporaryDir>

#include "params/pages/ConfigGas5300.h"
#include "params/pages/Gas5300Rules.h"
#include "tests/params/pagesa/Unit5300.h"

using Page = CConfigGas5300;
namespace R = Gas5300Rules;
using Pages5300::Block;
using Pages5300::UnitFixture;

// Firmware 48 swaps codes 2 and 3 (indexes 3 and 2); from 49 they map straight. Code 7 under
// firmware 60 gives index 3, and the reverse gives 7 & 3 = 3, so only the low two bits count.
TEST(Gas5300Rules, ModesPeriodsUnitsAndTexts)
{
    struct Mode
    {
        int code, firmware, index;
    };
    for (const Mode m : {Mode{0, 48, 0}, Mode{1, 48, 1}, Mode{2, 48, 3}, Mode{3, 48, 2}, Mode{2, 49, 2},
                         Mode{3, 49, 3}, Mode{7, 60, 3}}) {
        EXPECT_EQ(R::ModeIndexOfCode(m.code, m.firmware), m.index) << m.code << " " << m.firmware;
        EXPECT_EQ(R::CodeOfModeIndex(m.index, m.firmware), m.code & 3) << m.code << " " << m.firmware;
    }
    // Only the first level set gives non-latching, only the second gives latching, and both give
    // Both. Both zero also gives non-latching, as the 0 and 0 image below shows.
    EXPECT_EQ(R::AlarmModeOf(0, 0), R::NonLatching);
    EXPECT_EQ(R::AlarmModeOf(5, 0), R::NonLatching);
    EXPECT_EQ(R::AlarmModeOf(0, 5), R::Latching);
    EXPECT_EQ(R::AlarmModeOf(5, 6), R::Both);
    // The STEL period: block byte 15, else a listed second copy, else byte 15 as read (shown so).
    EXPECT_EQ(R::StelPeriodShown(15, 60), 15);
    // 60 is a listed period, so it wins over the copy. 7 is not listed, so the listed copy 30 is
    // used. When neither is listed, the 7 read is shown.
    EXPECT_EQ(R::StelPeriodShown(60, 15), 60);
    EXPECT_EQ(R::StelPeriodShown(7, 30), 30);
    EXPECT_EQ(R::StelPeriodShown(7, 8), 7);
    // Index 1 of the period list is 30. Index -1 gives 15, not the fallback 7.
    EXPECT_EQ(ValueTables::ValueOfIndex(R::StelPeriodTable(), 1, 7), 30);
    EXPECT_EQ(ValueTables::ValueOfIndex(R::StelPeriodTable(), -1, 7), 15);
    // For temperature, byte 16 holding 6 << 2 gives unit 1 and 9 << 2 gives 0. For type 0 with
    // 0xFF, a third argument of 3 passes through while 4 gives 0.
    EXPECT_EQ(R::UnitCode(R::kTemperature, 6 << 2, 9), 1);
    EXPECT_EQ(R::UnitCode(R::kTemperature, 9 << 2, 2), 0);
    EXPECT_EQ(R::UnitCode(0, 0xFF, 3), 3);
    EXPECT_EQ(R::UnitCode(0, 0xFF, 4), 0);
    // `Byte16` is the reverse: temperature unit 1 gives 6 << 2, other units are shifted left by 2.
    EXPECT_EQ(R::Byte16(R::kTemperature, 1), 6 << 2);
    EXPECT_EQ(R::Byte16(0, 3), 3 << 2);
    // A range of 100 gives 2 decimals and a range of 1 gives none. The texts below use the
    // singular only for 1.
    EXPECT_EQ(R::Resolution(100.0f), 2);
    EXPECT_EQ(R::Resolution(1.0f), 0);
    EXPECT_EQ(R::ResolutionText(1), "1 decimal place");
    EXPECT_EQ(R::ResolutionText(0), "0 decimal places");
    EXPECT_EQ(R::RangeText(25.0f, 1), "0 - 25.0");
    EXPECT_EQ(R::RangeText(500.0f, 0), "0 - 500");
}

namespace {

// Returns null for an index past the sheet's gas pages. Activating the page runs its load and
// makes the previously active page leave.
Page* GasPage(UnitFixture& f, int index)
{
    if (index >= int(f.Sheet()->GasPages().size()))
        return nullptr;
    auto* page = qobject_cast<Page*>(f.Sheet()->GasPages().at(std::size_t(index)));
    if (page)
        f.Activate(page);
    return page;
}

// Channel blocks are 64 bytes each, starting at image offset 256, so channel 1 is the 64 bytes
// from offset 320.
QByteArray ChannelBlock(const CConfigDoc& doc, int channel)
{
    return doc.GetImage().mid(256 + 64 * channel, 64);
}

} // namespace

TEST(Gas5300Page, VisitKeepsEveryLevelByteAtEachResolution)
{
    // At each resolution from 0 to 3, level words at the 16-bit extremes 1 and 65535 must come
    // back unchanged after a leave, so shown text must not lose raw values.
    for (int decimals = 0; decimals <= 3; ++decimals) {
        ParamFixtures::RawImage image = Pages5300::UnitImage();
        image.q5300Channel(1, 1, 3, std::uint8_t(decimals), 0, 65535);
        // Sets block 1 words 1, 3, 9 and 11 to 1, 65535, 12345 and 7.
        image.u16(Block(1, 1), 1).u16(Block(1, 3), 65535).u16(Block(1, 9), 12345).u16(Block(1, 11), 7);
        UnitFixture f(image.image());
        Page* page = GasPage(f, 0);
        ASSERT_NE(page, nullptr);
        const QByteArray before = ChannelBlock(f.doc, 1);
        ASSERT_TRUE(page->OnKillActive()) << decimals;
        EXPECT_EQ(ChannelBlock(f.doc, 1), before) << decimals;
        EXPECT_TRUE(f.prompt.calls().empty()) << decimals;
    }
    // The other channels too, with their modes: O2 non-latching high and latching low, CO2 latching high.
    UnitFixture f(Pages5300::UnitImage().image());
    // Each of the three pages is activated and left in turn, and each leave must keep the whole
    // image.
    for (int i = 0; i < 3; ++i) {
        Page* page = GasPage(f, i);
        ASSERT_NE(page, nullptr);
        const QByteArray before = f.doc.GetImage();
        ASSERT_TRUE(page->OnKillActive()) << i;
        EXPECT_EQ(f.doc.GetImage(), before) << i;
    }
    EXPECT_TRUE(f.prompt.calls().empty());
}

TEST(Gas5300Page, SensorTextsModesAndHiddenControls)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* co = GasPage(f, 0);
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->Title(), "CO");
    // The sensor text comes from the name tables for family 1, sensor 4.
    EXPECT_EQ(co->ControlText(Page::IDC_SENSOR_NAME), GetFamilySensorText(1, 4));
    EXPECT_EQ(co->ControlText(Page::IDC_RANGE), "0 - 500");
    EXPECT_EQ(co->ControlText(Page::IDC_RESOLUTION), "0 decimal places");
    // Dates are formatted with the default locale's short format, so the expected text is built
    // the same way.
    EXPECT_EQ(co->ControlText(Page::IDC_AUTH_DATE),
              QLocale().toString(QDate(2024, 6, 15), QLocale::ShortFormat));
    EXPECT_EQ(co->ControlText(Page::IDC_CAL_DATE),
              QLocale().toString(QDate(2023, 2, 1), QLocale::ShortFormat));
    EXPECT_EQ(co->ControlText(Page::IDC_INSTALL_DATE),
              QLocale().toString(QDate(2025, 12, 31), QLocale::ShortFormat));
    EXPECT_EQ(co->ControlText(Page::IDC_HIGH_NON_LATCHING), "50");
    EXPECT_EQ(co->ControlText(Page::IDC_HIGH_LATCHING), "100");
    EXPECT_EQ(co->HighMode(), R::Both);
    EXPECT_EQ(co->ControlText(Page::IDC_STEL), "35");
    EXPECT_EQ(co->ControlText(Page::IDC_STEL_PERIOD), "30 minutes");
    EXPECT_EQ(co->ControlText(Page::IDC_LOG_ALL), "On");
    EXPECT_FALSE(co->IsControlShown(Page::IDC_LOW_GROUP)); // no low alarms
    EXPECT_FALSE(co->IsControlShown(Page::IDC_MODE_PEAK_LOW));
    EXPECT_TRUE(co->IsControlShown(Page::IDC_MODE_PEAK_HIGH));
    EXPECT_TRUE(FindControlAs<QRadioButton>(co, Page::IDC_LOGGING_ON)->isChecked());
    f.Picture(co, "params_gas_5300.png");

    Page* o2 = GasPage(f, 1);
    ASSERT_NE(o2, nullptr);
    EXPECT_EQ(o2->ControlText(Page::IDC_RESOLUTION), "1 decimal place");
    EXPECT_EQ(o2->ControlText(Page::IDC_RANGE), "0 - 25.0");
    EXPECT_EQ(o2->ControlText(Page::IDC_AUTH_DATE), "Unknown"); // 31 February
    EXPECT_EQ(o2->HighMode(), R::NonLatching);
    EXPECT_EQ(o2->ControlText(Page::IDC_HIGH_NON_LATCHING), "23.5");
    // A disabled alarm shows "Disabled" in an edit that cannot be typed into.
    EXPECT_EQ(o2->ControlText(Page::IDC_HIGH_LATCHING), "Disabled");
    EXPECT_FALSE(FindControl(o2, Page::IDC_HIGH_LATCHING)->isEnabled());
    EXPECT_EQ(o2->LowMode(), R::Latching);
    EXPECT_EQ(o2->ControlText(Page::IDC_LOW_NON_LATCHING), "Disabled");
    EXPECT_EQ(o2->ControlText(Page::IDC_LOW_LATCHING), "19.5");
    EXPECT_FALSE(o2->IsControlShown(Page::IDC_STEL_GROUP)); // no STEL/TWA alarms
    EXPECT_TRUE(o2->IsControlShown(Page::IDC_MODE_PEAK_LOW));
    EXPECT_TRUE(FindControlAs<QRadioButton>(o2, Page::IDC_MODE_AVERAGE)->isChecked());
    f.Picture(o2, "params_gas_5300_o2.png");
}

TEST(Gas5300Page, AlarmModeSwitchesRestoreRememberedValues)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = GasPage(f, 0);
    ASSERT_NE(page, nullptr);
    // Clicks go through `QAbstractButton` so that radio buttons send their signals as a user click
    // would.
    const auto click = [&](int id) { FindControlAs<QAbstractButton>(page, id)->click(); };
    // Both -> Latching: the non-latching 50 is remembered and disabled.
    click(Page::IDC_HIGH_MODE_LATCHING);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_NON_LATCHING), "Disabled");
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_LATCHING), "100");
    ASSERT_TRUE(page->OnKillActive());
    // In latching-only mode the non-latching word is written as 0 while the typed 50 stays
    // remembered.
    EXPECT_EQ(f.U16(Block(1, 1)), 0);
    EXPECT_EQ(f.U16(Block(1, 3)), 100);
    // Back to Both: 50 comes back.
    click(Page::IDC_HIGH_MODE_BOTH);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_NON_LATCHING), "50");
    EXPECT_TRUE(FindControl(page, Page::IDC_HIGH_NON_LATCHING)->isEnabled());
    // Non-latching with an edited level: the latching 100 is remembered.
    f.Type(page, Page::IDC_HIGH_NON_LATCHING, "60");
    click(Page::IDC_HIGH_MODE_NON_LATCHING);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_LATCHING), "Disabled");
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.U16(Block(1, 1)), 60);
    EXPECT_EQ(f.U16(Block(1, 3)), 0);
    // Going back to latching restores 100, and Both restores the remembered 60; the leave stores
    // both.
    click(Page::IDC_HIGH_MODE_LATCHING);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_LATCHING), "100");
    click(Page::IDC_HIGH_MODE_BOTH);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_NON_LATCHING), "60");
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.U16(Block(1, 1)), 60);
    EXPECT_EQ(f.U16(Block(1, 3)), 100);

    // Stored 0 and 0: non-latching with 0 and the latching edit disabled.
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // Both alarm words are zero, which `AlarmModeOf(0, 0)` reads as non-latching.
    image.u16(Block(1, 1), 0).u16(Block(1, 3), 0);
    UnitFixture g(image.image());
    page = GasPage(g, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->HighMode(), R::NonLatching);
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_NON_LATCHING), "0");
    EXPECT_EQ(page->ControlText(Page::IDC_HIGH_LATCHING), "Disabled");
}

TEST(Gas5300Page, FirmwareBelow49SwapsThePeakCodes)
{
    struct Case
    {
        std::uint16_t firmware;
        std::uint8_t storedCode;
        int shownId;
        std::uint8_t writtenForPeakHigh;
    };
    // Under firmware 48, code 3 shows peak high and code 2 peak low; from 49 it is the reverse.
    // Clicking peak high therefore writes 3 under 48 and 2 under 49.
    for (const Case c : {Case{48, 3, Page::IDC_MODE_PEAK_HIGH, 3}, Case{48, 2, Page::IDC_MODE_PEAK_LOW, 3},
                         Case{49, 2, Page::IDC_MODE_PEAK_HIGH, 2}, Case{49, 3, Page::IDC_MODE_PEAK_LOW, 2}}) {
        ParamFixtures::RawImage image = Pages5300::UnitImage(c.firmware);
        // The mode code is byte 0 of the oxygen channel's block.
        image.u8(Block(2, 0), c.storedCode);
        UnitFixture f(image.image());
        Page* page = GasPage(f, 1); // O2: peak low offered
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(FindControlAs<QRadioButton>(page, c.shownId)->isChecked())
            << c.firmware << " " << int(c.storedCode);
        FindControlAs<QRadioButton>(page, Page::IDC_MODE_PEAK_HIGH)->click();
        ASSERT_TRUE(page->OnKillActive());
        EXPECT_EQ(f.Byte(Block(2, 0)), c.writtenForPeakHigh) << c.firmware;
    }
    // Without peak low (CO2): a stored peak low shows "Instantaneous".
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // `CodeOfModeIndex` masks with 3, so only the low two bits select the mode. CO2 offers no peak
    // low, so "Instantaneous" is checked instead.
    image.u8(Block(3, 0), 0x83);
    UnitFixture f(image.image());
    Page* page = GasPage(f, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_MODE_INSTANTANEOUS)->isChecked());
    EXPECT_FALSE(page->IsControlShown(Page::IDC_MODE_PEAK_LOW));
}

TEST(Gas5300Page, LeaveChecksWithoutServiceFeature1)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = GasPage(f, 0);
    ASSERT_NE(page, nullptr);
    struct Case
    {
        int id;
        const char* text;
        std::vector<QString> boxes; // empty: the page is left
    };
    const QString out = "Alarm Level is out of range";
    // The boxes are listed in the order shown. A level of 0, -5 or text that is not a number gets
    // the zero box and then the range box. 70000 gets only the range box. A TWA of 500.4 rounds to
    // 500, inside the 0 to 500 range.
    const std::vector<Case> cases = {
        {Page::IDC_HIGH_NON_LATCHING, "500", {}},
        {Page::IDC_HIGH_NON_LATCHING, "501", {out}},
        {Page::IDC_HIGH_NON_LATCHING, "0", {"High Alarm Level Must Be Higher Than 0", out}},
        {Page::IDC_HIGH_NON_LATCHING, "-5", {"High Alarm Level Must Be Higher Than 0", out}},
        {Page::IDC_HIGH_NON_LATCHING, "abc", {"High Alarm Level Must Be Higher Than 0", out}},
        {Page::IDC_HIGH_NON_LATCHING, "70000", {out}},
        {Page::IDC_STEL, "0", {"STEL and TWA Alarm Levels Must Be Higher Than 0", out}},
        {Page::IDC_TWA, "500.4", {}}, // rounded to 500
    };
    for (const Case& c : cases) {
        f.prompt.clear();
        f.Type(page, c.id, QString::fromLatin1(c.text));
        const bool left = page->OnKillActive();
        EXPECT_EQ(left, c.boxes.empty()) << c.text;
        std::vector<QString> shown;
        for (const auto& call : f.prompt.calls())
            shown.push_back(call.text);
        EXPECT_EQ(shown, c.boxes) << c.text;
        // A refused leave keeps the typed text rather than reverting it.
        if (!left) {
            EXPECT_EQ(page->ControlText(c.id), QString::fromLatin1(c.text)); // the page keeps what was typed
        }
        // A valid 20 is typed back after each case, so the next case tests only its own field. The
        // last field is TWA, stored in block 1, word 11.
        f.Type(page, c.id, "20");
    }
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.U16(Block(1, 11)), 20);
}

TEST(Gas5300Page, LeaveChecksWithServiceFeature1)
{
    UnitFixture f(Pages5300::UnitImage().image(), 1 << 1);
    Page* page = GasPage(f, 0);
    ASSERT_NE(page, nullptr);
    const QString warning = "Warning: Alarm level is set to disabled do you really wish to continue???";
    f.Type(page, Page::IDC_HIGH_NON_LATCHING, "0");
    // Answering No keeps the page, and the stored 50 is untouched.
    f.prompt.queueAnswer(Prompt::Answer::No);
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(f.prompt.calls().size(), 1u);
    EXPECT_EQ(f.prompt.calls()[0].text, warning);
    EXPECT_EQ(f.U16(Block(1, 1)), 50);
    // Yes stores 0, and a level above the range that 16 bits hold.
    f.prompt.clear();
    // The typed 0 is still there, so one warning is asked. After Yes, both 0 and the STEL of 900,
    // above the range of 500, are stored.
    f.Type(page, Page::IDC_STEL, "900");
    f.prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.prompt.calls().size(), 1u);
    EXPECT_EQ(f.U16(Block(1, 1)), 0);
    EXPECT_EQ(f.U16(Block(1, 9)), 900);
    // A level 16 bits cannot hold is refused even after Yes: nothing is written wrapped.
    f.prompt.clear();
    // 65536 is one past the 16-bit maximum. Even after Yes, a second box refuses it and the
    // latching word keeps 100.
    f.Type(page, Page::IDC_HIGH_LATCHING, "65536");
    f.prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_FALSE(page->OnKillActive());
    ASSERT_EQ(f.prompt.calls().size(), 2u);
    EXPECT_EQ(f.prompt.calls()[1].text, "Alarm Level is out of range");
    EXPECT_EQ(f.U16(Block(1, 3)), 100);
}

// The oxygen channel (high alarm 23.5 rising, latching low alarm 19.5 falling) leaves as stored; a high
// alarm typed below the low alarm is refused, naming both, with the typed text kept and the image as it
// was. With service feature 1 a level past the sensor's range, kept after the question, is not compared.
TEST(Gas5300Page, AHighAlarmBelowTheLowAlarmIsRefused)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = GasPage(f, 1);
    ASSERT_NE(page, nullptr);
    // As stored, the oxygen page leaves without a box.
    ASSERT_TRUE(page->OnKillActive());
    struct Case
    {
        const char* high;
        const char* message; // null: the page is left
        int raw;
    };
    // 19.0 against 19.5 is refused and the image keeps 235 (23.5 with one decimal). Equal to 19.5
    // is accepted and written as 195, and 24 as 240. The low latching word stays 195 throughout.
    for (const Case& c : {Case{"19.0",
                               "The Non-Latching High Alarm (19.0) is below the Latching Low Alarm (19.5). The "
                               "Non-Latching High Alarm must not be below the Latching Low Alarm.",
                               235},
                          Case{"19.5", nullptr, 195}, Case{"24", nullptr, 240}}) {
        SCOPED_TRACE(c.high);
        f.prompt.clear();
        f.Type(page, Page::IDC_HIGH_NON_LATCHING, QString::fromLatin1(c.high));
        EXPECT_EQ(page->OnKillActive(), c.message == nullptr);
        std::vector<QString> shown;
        for (const auto& call : f.prompt.calls())
            shown.push_back(call.text);
        EXPECT_EQ(shown, c.message ? std::vector<QString>{QString::fromLatin1(c.message)} : std::vector<QString>{});
        EXPECT_EQ(page->ControlText(Page::IDC_HIGH_NON_LATCHING), QString::fromLatin1(c.high));
        EXPECT_EQ(f.U16(Block(2, 1)), c.raw);
        EXPECT_EQ(f.U16(Block(2, 7)), 195);
    }

    UnitFixture service(Pages5300::UnitImage().image(), 1 << 1);
    page = GasPage(service, 1);
    ASSERT_NE(page, nullptr);
    // 30 is past the oxygen range of 25. After Yes the only box is the warning, with no
    // high-below-low box, although 30 is above the high alarm of 23.5; the stored value is 300.
    service.Type(page, Page::IDC_LOW_LATCHING, "30");
    service.prompt.queueAnswer(Prompt::Answer::Yes);
    EXPECT_TRUE(page->OnKillActive());
    ASSERT_EQ(service.prompt.calls().size(), 1u);
    EXPECT_EQ(service.prompt.calls()[0].text,
              "Warning: Alarm level is set to disabled do you really wish to continue???");
    EXPECT_EQ(service.U16(Block(2, 7)), 300);
}

TEST(Gas5300Page, UndisplayedStelAndTwaKeepTheirStoredLevels)
{
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // Clearing byte 70 leaves the STEL, TWA and period edits disabled, as asserted below. Their
    // 600 and 0 would otherwise fail the range and zero checks.
    image.u8(70, 0x00).u16(Block(1, 9), 600).u16(Block(1, 11), 0); // out of range, yet not checked
    UnitFixture f(image.image());
    Page* page = GasPage(f, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(FindControl(page, Page::IDC_STEL)->isEnabled());
    EXPECT_FALSE(FindControl(page, Page::IDC_TWA)->isEnabled());
    EXPECT_FALSE(FindControl(page, Page::IDC_STEL_PERIOD)->isEnabled());
    // Another level keeps the page; the disabled edits still read their levels on the next try.
    f.Type(page, Page::IDC_HIGH_LATCHING, "501");
    EXPECT_FALSE(page->OnKillActive());
    EXPECT_EQ(page->ControlText(Page::IDC_STEL), "600");
    EXPECT_EQ(page->ControlText(Page::IDC_TWA), "0");
    f.Type(page, Page::IDC_HIGH_LATCHING, "499");
    f.prompt.clear();
    // With 499 typed, the leave succeeds with no box. The disabled STEL and TWA words are written
    // back unchanged.
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_EQ(f.U16(Block(1, 9)), 600);
    EXPECT_EQ(f.U16(Block(1, 11)), 0);
    EXPECT_EQ(f.U16(Block(1, 3)), 499);
}

TEST(Gas5300Page, StelPeriodFallbackEditedLevelsAndTheDiscardFlag)
{
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // Byte 15 of block 1 gets the unlisted 7, and image byte 1010 + 32 gets the listed 60, which
    // is the one shown.
    image.u8(Block(1, 15), 7).u8(1010 + 32, 60);
    UnitFixture f(image.image());
    Page* page = GasPage(f, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ControlText(Page::IDC_STEL_PERIOD), "60 minutes");
    // An edited level is shown and stored rounded; O2 levels have one decimal.
    Page* o2 = GasPage(f, 1);
    ASSERT_NE(o2, nullptr);
    // Opening the oxygen page made the CO page leave, and that leave wrote the shown 60 into byte
    // 15.
    EXPECT_EQ(f.Byte(Block(1, 15)), 60);
    f.Type(o2, Page::IDC_HIGH_NON_LATCHING, "12.34");
    // The focus-loss handler rounds the text to the channel's one decimal, so 12.34 becomes 12.3.
    o2->OnLevelFocusLost(Page::HighNonLatching);
    EXPECT_EQ(o2->ControlText(Page::IDC_HIGH_NON_LATCHING), "12.3");
    f.Type(o2, Page::IDC_LOW_LATCHING, "12.25");
    ASSERT_TRUE(o2->OnKillActive());
    // 12.3 is stored as 123, and 12.25 as 123 too.
    EXPECT_EQ(f.U16(Block(2, 1)), 123);
    EXPECT_EQ(f.U16(Block(2, 7)), 123); // halves away from zero
    // A page the sheet is discarding refuses at once, without a box.
    f.Type(o2, Page::IDC_HIGH_NON_LATCHING, "99");
    // While the discard flag is set, the leave refuses without writing the typed 99. Clearing it
    // lets the page be left normally again.
    o2->SetDiscard(1);
    EXPECT_FALSE(o2->OnKillActive());
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_EQ(f.U16(Block(2, 1)), 123);
    o2->SetDiscard(0);
}

TEST(Gas5300Page, SensorFlag0x0800LeavesOutTheHighAndLowZeroBoxes)
{
    // Name tables whose sensor 1 also has flag 0x0800.
    QTemporaryDir dir;
    QFile in(QStringLiteral(TRELVIX_SOURCE_DIR "/res/strings.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The file is read as UTF-16 after skipping its two-byte byte-order mark.
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // The search includes the leading newline, so row + 1 is where the row begins. Its first four
    // characters are replaced.
    const qsizetype row = text.indexOf(QStringLiteral("\n0500^3^500^"));
    ASSERT_GE(row, 0);
    text.replace(row + 1, 4, QStringLiteral("0=00")); // the table's digits count from '0': '=' is 13
    QFile out(dir.filePath(QStringLiteral("strings.txt")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The byte-order mark is written back before the UTF-16 text so the file reads as the original
    // does.
    out.write("\xff\xfe", 2);
    out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    out.close();
    // The translation file is copied so the temporary directory holds both files the fixture loads
    // from it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRELVIX_SOURCE_DIR "/res/translation.txt"),
                            dir.filePath(QStringLiteral("translation.txt"))));
    {
        // The third argument points the fixture at the edited tables. The inner scope destroys the
        // fixture before the real tables are reloaded.
        UnitFixture f(Pages5300::UnitImage().image(), 0, dir.path());
        // The flags read back as 0x0D00, which includes 0x0800.
        ASSERT_EQ(GetFamilySensorFlags(1, 4), 0x0D00);
        Page* page = GasPage(f, 0);
        ASSERT_NE(page, nullptr);
        // With this flag, a high level of 0 gets only the range box, not the zero box.
        f.Type(page, Page::IDC_HIGH_NON_LATCHING, "0");
        EXPECT_FALSE(page->OnKillActive());
        ASSERT_EQ(f.prompt.calls().size(), 1u);
        EXPECT_EQ(f.prompt.calls()[0].text, "Alarm Level is out of range");
        // STEL and TWA keep their box.
        f.prompt.clear();
        f.Type(page, Page::IDC_HIGH_NON_LATCHING, "50");
        // STEL at 0 still gets the zero box first, then the range box.
        f.Type(page, Page::IDC_STEL, "0");
        EXPECT_FALSE(page->OnKillActive());
        ASSERT_EQ(f.prompt.calls().size(), 2u);
        EXPECT_EQ(f.prompt.calls()[0].text, "STEL and TWA Alarm Levels Must Be Higher Than 0");
    }
    // The unedited tables are loaded again so later tests do not see the modified sensor flags.
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
}
