// The 5300 main page: its rules as tables, and the page over a unit's image: activation, control
// changes, leave, image bytes out; the backlight's Ctrl drop-down; the STEL/TWA display and log
// interplay; the service temperature set-up.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "params/pages/ConfigMain5300.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/pages/Main5300Rules.h"
#include "tests/params/pagesa/Unit5300.h"

using Page = CConfigMain5300;
namespace R = Main5300Rules;
using Pages5300::UnitFixture;

// Each case looks up a stored value and expects the list position shown. Several values share a
// position: backlight 5 and 7 both give 1, and interval 30 and 45 both give 0. So IndexOfValue is
// not a strict inverse of ValueOfIndex.
TEST(Main5300Rules, ListsShowAndStore)
{
    struct Case
    {
        const ValueTable& table;
        std::int64_t stored;
        int shown;
    };
    for (const Case& c :
         {Case{R::IntervalTable(), 1800, 6}, Case{R::IntervalTable(), 1, 7}, Case{R::IntervalTable(), 30, 0},
          Case{R::IntervalTable(), 45, 0}, Case{R::BacklightTable(true), 255, 8},
          Case{R::BacklightTable(true), 0, 0}, Case{R::BacklightTable(true), 5, 1},
          Case{R::BacklightTable(true), 7, 1}, Case{R::BacklightTable(true), 240, 7},
          Case{R::WatchdogTable(), 60, 4}, Case{R::WatchdogTable(), 11, 0}})
        EXPECT_EQ(ValueTables::IndexOfValue(c.table, c.stored), c.shown) << c.stored;
    // No entry chosen: the interval keeps what is stored, the backlight writes 5, the watchdog 10.
    EXPECT_EQ(ValueTables::ValueOfIndex(R::IntervalTable(), -1, 77), 77);
    // Without "On" the backlight table has eight entries (positions 0 to 7). Position 8 is past
    // its end, so it is written as 5, the same as no entry chosen.
    EXPECT_EQ(ValueTables::ValueOfIndex(R::BacklightTable(false), 8, 0), 5);
    EXPECT_EQ(ValueTables::ValueOfIndex(R::BacklightTable(true), -1, 0), 5);
    EXPECT_EQ(ValueTables::ValueOfIndex(R::WatchdogTable(), -1, 0), 10);
    // A list left on "On" (position 8) and opened without Ctrl falls back to position 0. Opened
    // with Ctrl it stays on 8. Any other position is unchanged either way.
    EXPECT_EQ(R::BacklightPositionAfterDropDown(8, false), 0);
    EXPECT_EQ(R::BacklightPositionAfterDropDown(8, true), 8);
    EXPECT_EQ(R::BacklightPositionAfterDropDown(3, false), 3);
}

TEST(Main5300Rules, FlagBytesAndTemperatureUnit)
{
    // Bits 3-5 of the old byte survive, bit 7 is cleared.
    EXPECT_EQ(R::Flags64(0xFF, false, false, false, false), 0x38);
    // With nothing kept and all four flags true, the result 0x47 sets bits 0, 1, 2 and 6. Those
    // are the four flag bits.
    EXPECT_EQ(R::Flags64(0x00, true, true, true, true), 0x47);
    // Only 720 selects the 12-hour radio (1). 480, 600 and any other value select the 8-hour radio
    // (0). With no radio chosen, TwaMinutes writes 480.
    EXPECT_EQ(R::TwaRadio(720), 1);
    EXPECT_EQ(R::TwaRadio(480), 0);
    EXPECT_EQ(R::TwaRadio(600), 0);
    EXPECT_EQ(R::TwaMinutes(-1), 480);
    struct Case
    {
        std::uint8_t byte;
        int radio;
    };
    // The unit code sits in bits 2 to 5; 0xC3 fills bits 0, 1, 6 and 7, and these are ignored.
    // Code 5 gives radio 0 and code 6 gives radio 1. Code 4 and 0xFF (code 15) give -1.
    for (const Case c : {Case{5 << 2, 0}, Case{(6 << 2) | 0xC3, 1}, Case{4 << 2, -1}, Case{0xFF, -1}})
        EXPECT_EQ(R::TemperatureRadio(c.byte), c.radio) << int(c.byte);
    // Only bits 2 to 5 are replaced: code 6 becomes 5 and the 0xC1 bits are kept.
    EXPECT_EQ(R::WithTemperatureRadio((6 << 2) | 0xC1, 0), (5 << 2) | 0xC1);
    // No radio: the byte as read (an unknown code is not turned into 4).
    EXPECT_EQ(R::WithTemperatureRadio((9 << 2) | 0x02, -1), (9 << 2) | 0x02);
}

namespace {

// Returns null without activating when the sheet's main page is not a CConfigMain5300. The result
// of Activate is not checked, so callers assert only on the pointer.
Page* MainPage(UnitFixture& f)
{
    auto* page = qobject_cast<Page*>(f.Sheet()->MainPage());
    if (page)
        f.Activate(page);
    return page;
}

} // namespace

TEST(Main5300Page, VisitNormalisesOnlyTheStatedBitsAndEditsAreStored)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = MainPage(f);
    ASSERT_NE(page, nullptr);
    // One gas tab per named channel, so three gas tabs sit between "Main" and "Cal Values".
    EXPECT_EQ(f.Sheet()->TabTitles(),
              (QStringList{"Manufacturing", "Main", "CO", "O2", "CO2", "Cal Values", "File Operations"}));
    EXPECT_EQ(f.Text(page, Page::IDC_SITE_ID), "North shaft");
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_INTERVAL)->currentText(), "30 minutes");
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "30 seconds");
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_WATCHDOG)->currentText(), "40 seconds");
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_TWA_12)->isChecked());
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_LEDS_TOP)->isChecked());
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_ROLLING)->isChecked());
    EXPECT_TRUE(FindControlAs<QCheckBox>(page, Page::IDC_LOG_STEL_ALL)->isChecked());
    // Without service feature 6 the temperature controls stay hidden.
    EXPECT_FALSE(page->IsControlShown(Page::IDC_TEMPERATURE_GROUP));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_DATE_DMY));

    // The image is taken before leaving the page, so the comparison below shows exactly what
    // OnKillActive wrote.
    const QByteArray before = f.doc.GetImage();
    ASSERT_TRUE(page->OnKillActive());
    // Only the bits the page writes as 0 change: byte 64 bit 7 (clear already), bits 2-7 of 66 and 70.
    QByteArray expected = before;
    // 0xFD with bits 2 to 7 cleared is 0xFD & 0x03 = 0x01. Byte 70 is changed the same way.
    expected[66] = char(0x01);
    expected[70] = char(0x01);
    EXPECT_EQ(f.doc.GetImage(), expected);
    // 0x2B already has bit 7 clear, so byte 64 comes back as read.
    EXPECT_EQ(f.Byte(64), 0x2B);
    EXPECT_EQ(f.Byte(256), 0x7F); // no service feature 6: the temperature channel is left alone
    // Byte 272 is also left as read when the temperature group is hidden.
    EXPECT_EQ(f.Byte(272), (6 << 2) | 0xC1);

    // Edits: "1 second", "Off", watchdog "4  minutes", 8 hour day, stop mode, beeper on, site ID.
    FindControlAs<QComboBox>(page, Page::IDC_INTERVAL)->setCurrentIndex(7);
    FindControlAs<QComboBox>(page, Page::IDC_BACKLIGHT)->setCurrentIndex(0);
    FindControlAs<QComboBox>(page, Page::IDC_WATCHDOG)->setCurrentIndex(6);
    // The 8-hour radio is written as 480 in the 16-bit field at bytes 136 and 137.
    FindControlAs<QRadioButton>(page, Page::IDC_TWA_8)->click();
    // Together, stop mode and the beeper move byte 64 from 0x2B to 0x2F (bit 2) and byte 66 from
    // 0x01 to 0x03 (bit 1).
    FindControlAs<QRadioButton>(page, Page::IDC_STOP)->click();
    FindControlAs<QCheckBox>(page, Page::IDC_BEEPER)->click();
    f.Type(page, Page::IDC_SITE_ID, QStringLiteral("South"));
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.U16(68), 1);
    EXPECT_EQ(f.Byte(135), 0);
    EXPECT_EQ(f.Byte(67), 240);
    EXPECT_EQ(f.U16(136), 480);
    EXPECT_EQ(f.Byte(64), 0x2F);
    EXPECT_EQ(f.Byte(66), 0x03);
    EXPECT_EQ(f.doc.GetUserText(), "South");
    // None of these edits raises a prompt.
    EXPECT_TRUE(f.prompt.calls().empty());
}

TEST(Main5300Page, OutOfListValuesAreShownAsReadAndKept)
{
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // 45, 11 and 7 are in none of the lists. 600 is neither of the TWA values.
    image.u16(68, 45).u8(67, 11).u8(135, 7).u16(136, 600);
    UnitFixture f(image.image());
    Page* page = MainPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_INTERVAL)->currentText(), "45 seconds (as read)");
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_WATCHDOG)->currentText(), "11 seconds (as read)");
    EXPECT_EQ(FindControlAs<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "7 seconds (as read)");
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_TWA_8)->isChecked());
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.U16(68), 45);
    EXPECT_EQ(f.Byte(67), 11);
    EXPECT_EQ(f.Byte(135), 7);
    // Unlike the lists, the TWA field does not keep an unknown value: 600 is shown as the 8-hour
    // radio and written back as 480.
    EXPECT_EQ(f.U16(136), 480); // the TWA radios: 12 hours or else 8
    // "30 minutes" is 7, 8 in bytes 69, 68.
    FindControlAs<QComboBox>(page, Page::IDC_INTERVAL)->setCurrentIndex(6);
    ASSERT_TRUE(page->OnKillActive());
    // The interval is little-endian, with the high byte at 69.
    EXPECT_EQ(f.Byte(69), 7);
    EXPECT_EQ(f.Byte(68), 8);
}

TEST(Main5300Page, BacklightOnOnlyWithCtrlOrAStored255)
{
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // A stored 255 is what puts "On" in the list before any Ctrl drop-down.
    image.u8(135, 255);
    UnitFixture f(image.image());
    Page* page = MainPage(f);
    ASSERT_NE(page, nullptr);
    auto* list = FindControlAs<CCtrlDropCombo>(page, Page::IDC_BACKLIGHT);
    // Nine entries are offered: "Off" through the eight seconds values and "On".
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->currentText(), "On");
    // Opened with Ctrl: "On" stays offered and chosen.
    list->OnDropDown(true);
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->currentIndex(), 8);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.Byte(135), 255);
    // Opened without Ctrl: "On" goes and "Off" is chosen.
    list->OnDropDown(false);
    // Without Ctrl the "On" entry is removed. The selection then moves to position 0, as
    // BacklightPositionAfterDropDown gives.
    EXPECT_EQ(list->count(), 8);
    EXPECT_EQ(list->currentText(), "Off");
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.Byte(135), 0);
    // Ctrl offers it again.
    list->OnDropDown(true);
    // After a Ctrl drop-down, position 8 is "On" again and is stored as 255.
    list->setCurrentIndex(8);
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.Byte(135), 255);
}

TEST(Main5300Page, LogAllStelTwaFollowsDisplayAll)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = MainPage(f);
    ASSERT_NE(page, nullptr);
    auto* display = FindControlAs<QCheckBox>(page, Page::IDC_DISPLAY_STEL_ALL);
    auto* log = FindControlAs<QCheckBox>(page, Page::IDC_LOG_STEL_ALL);
    ASSERT_TRUE(display->isChecked());
    ASSERT_TRUE(log->isChecked());
    // Unchecking the display box unchecks the log box and disables it.
    display->click();
    EXPECT_FALSE(log->isChecked());
    EXPECT_FALSE(log->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    // Both the log bit (bit 1 of byte 64) and the display bit (bit 0 of byte 70) are written as 0.
    EXPECT_EQ(f.Byte(64) & 0x02, 0);
    EXPECT_EQ(f.Byte(70) & 0x01, 0);
    display->click();
    // Checking the display box again re-enables the log box and restores its tick.
    EXPECT_TRUE(log->isChecked());
    EXPECT_TRUE(log->isEnabled());
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.Byte(64) & 0x02, 0x02);

    // A unit that does not display them for all: the stored log bit is remembered, not shown.
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // Byte 70 at 0 starts the display box unchecked. Byte 64 is still 0x2B with bit 1 set, so
    // checking the display box shows the log box ticked.
    image.u8(70, 0x00);
    UnitFixture g(image.image());
    page = MainPage(g);
    ASSERT_NE(page, nullptr);
    log = FindControlAs<QCheckBox>(page, Page::IDC_LOG_STEL_ALL);
    EXPECT_FALSE(log->isChecked());
    EXPECT_FALSE(log->isEnabled());
    FindControlAs<QCheckBox>(page, Page::IDC_DISPLAY_STEL_ALL)->click();
    EXPECT_TRUE(log->isChecked());
}

TEST(Main5300Page, TemperatureSetUpWithServiceFeature6)
{
    // The second argument is a bitmask of service features, so 1 << 6 turns on feature 6.
    UnitFixture f(Pages5300::UnitImage().image(), 1 << 6);
    Page* page = MainPage(f);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsControlShown(Page::IDC_TEMPERATURE_GROUP));
    // Byte 256 is 0x7F, bit 7 clear, so the log-temperature box starts unchecked.
    EXPECT_FALSE(FindControlAs<QCheckBox>(page, Page::IDC_LOG_TEMPERATURE)->isChecked());
    // Byte 272 holds code 6, which selects Fahrenheit.
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_FAHRENHEIT)->isChecked());
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(f.Byte(256), 0x00); // bits 0-6 written as 0
    EXPECT_EQ(f.Byte(272), (6 << 2) | 0xC1);
    FindControlAs<QCheckBox>(page, Page::IDC_LOG_TEMPERATURE)->click();
    FindControlAs<QRadioButton>(page, Page::IDC_CELSIUS)->click();
    ASSERT_TRUE(page->OnKillActive());
    // The log-temperature box writes bit 7 of byte 256.
    EXPECT_EQ(f.Byte(256), 0x80);
    // Celsius writes code 5 in bits 2 to 5; the 0xC1 bits around it are kept.
    EXPECT_EQ(f.Byte(272), (5 << 2) | 0xC1);
    f.Picture(page, "params_main_5300.png");

    // A unit code other than 5 or 6 selects no radio and is written back as read.
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    // Code 9 in bits 2 to 5, with bit 1 set.
    image.u8(272, (9 << 2) | 0x02);
    UnitFixture g(image.image(), 1 << 6);
    page = MainPage(g);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(FindControlAs<QRadioButton>(page, Page::IDC_CELSIUS)->isChecked());
    EXPECT_FALSE(FindControlAs<QRadioButton>(page, Page::IDC_FAHRENHEIT)->isChecked());
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_EQ(g.Byte(272), (9 << 2) | 0x02);
}
