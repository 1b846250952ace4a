// The page binding toolkit: value tables with their fallbacks, bits bound to check boxes and radio
// groups, the level rule, minutes and seconds, the "not set" date, the Ctrl drop-down, the focus-box
// guard, and the logging-time estimates with the worked examples.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "params/core/ConfigDocCore.h"
#include "params/pages/BitBinding.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/pages/FocusBoxGuard.h"
#include "params/pages/LevelEdit.h"
#include "params/pages/LoggingEstimates.h"
#include "params/pages/MinutesSeconds.h"
#include "params/pages/NotSetDateEdit.h"
#include "params/pages/ValueTable.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

constexpr ValueRow kRows[] = {{0, "Off", 0}, {1, "5 sec", 5}, {2, "30 sec", 30}, {3, "On", 255}};

} // namespace

TEST(ValueTableTest, RowsAndFallbacks)
{
    const ValueTable keep{kRows, 1, std::nullopt};
    const ValueTable fixed{kRows, -1, 7};
    struct Case
    {
        const ValueTable* table;
        std::int64_t value;
        int index;
    };
    for (const Case c : {Case{&keep, 30, 2}, Case{&keep, 255, 3}, Case{&keep, 99, 1}, Case{&fixed, 99, -1}})
        EXPECT_EQ(ValueTables::IndexOfValue(*c.table, c.value), c.index) << c.value;
    EXPECT_EQ(ValueTables::ValueOfIndex(keep, 2, 123), 30);
    EXPECT_EQ(ValueTables::ValueOfIndex(keep, -1, 123), 123); // no row chosen keeps the stored value
    EXPECT_EQ(ValueTables::ValueOfIndex(fixed, -1, 123), 7);

    QComboBox list;
    ValueTables::Fill(&list, keep);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.itemText(3), "On");
    ValueTables::Show(&list, fixed, 99);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(ValueTables::Read(&list, fixed, 5), 7);
}

TEST(BitBindingTest, ChecksAndRadiosOverImageBitsAndFlags)
{
    ConfigDocCore doc;
    doc.SetInstrumentType(1);
    ASSERT_EQ(doc.LoadImage(ParamFixtures::RawImage(1).u8(30, 0b1010'0101).image(), true), ImageLoad::Loaded);
    QCheckBox box;
    BitBinding::ShowCheck(&box, doc, {30, 2});
    EXPECT_TRUE(box.isChecked());
    box.setChecked(false);
    BitBinding::StoreCheck(&box, doc, {30, 2});
    EXPECT_EQ(doc.GetImageByte(30), 0b1010'0001); // the other bits stay

    std::array<bool, 16> flags{};
    flags[9] = true;
    BitBinding::ShowCheck(&box, flags, 9);
    EXPECT_TRUE(box.isChecked());
    box.setChecked(false);
    BitBinding::StoreCheck(&box, flags, 9);
    EXPECT_FALSE(flags[9]);

    QRadioButton rolling, stop;
    QButtonGroup group;
    group.addButton(&rolling, 0);
    group.addButton(&stop, 1);
    BitBinding::ShowRadioBit(&group, doc, {30, 7});
    EXPECT_EQ(BitBinding::CheckedRadio(&group), 1);
    BitBinding::CheckRadio(&group, -1); // none
    EXPECT_EQ(BitBinding::CheckedRadio(&group), -1);
    BitBinding::StoreRadioBit(&group, doc, {30, 7}); // none chosen: the bit stays
    EXPECT_EQ(doc.GetImageByte(30), 0b1010'0001);
    BitBinding::CheckRadio(&group, 0);
    BitBinding::StoreRadioBit(&group, doc, {30, 7});
    EXPECT_EQ(doc.GetImageByte(30), 0b0010'0001);
}

TEST(LevelEditTest, ACommaIsNeverReadAsAThousandsSeparator)
{
    // Typed where a decimal comma is the habit: "0,125" is an eighth, never 125; "1,500" is one and a
    // half, never fifteen hundred. Such a text is refused as no number, whatever fits the range.
    struct Case
    {
        const char* text;
        int decimals;
    };
    for (const Case c : {Case{"0,125", 3}, Case{"1,500", 1}, Case{"1,000", 0}, Case{"12,500", 0},
                         Case{"1,000.5", 1}, Case{" 2,250 ", 2}}) {
        const LevelText::Result r = LevelText::FromText(QString::fromLatin1(c.text), c.decimals, 0, 65535);
        EXPECT_EQ(r.status, LevelText::Parse::NotANumber) << c.text << " read as raw " << r.raw;
    }
    EXPECT_EQ(LevelText::FromText(QStringLiteral("1000"), 0, 0, 65535).raw, 1000);
}

TEST(LevelEditTest, UntouchedKeepsTheRawValueEditsRoundAndOutOfRangeIsRefused)
{
    using LevelText::Parse;
    EXPECT_EQ(LevelText::Format(1234, 2), "12.34");
    EXPECT_EQ(LevelText::Format(-5, 1), "-0.5");
    EXPECT_EQ(LevelText::Format(7, 0), "7");

    struct Case
    {
        const char* text;
        int decimals;
        Parse status;
        std::int64_t raw;
    };
    for (const Case c : {Case{"12.345", 2, Parse::Ok, 1235}, Case{"12.344", 2, Parse::Ok, 1234},
                         Case{" 0.29 ", 1, Parse::Ok, 3}, Case{"655.35", 2, Parse::Ok, 65535},
                         Case{"655.36", 2, Parse::OutOfRange, 0}, Case{"-1", 0, Parse::OutOfRange, 0},
                         Case{"abc", 0, Parse::NotANumber, 0}, Case{"1,5", 1, Parse::NotANumber, 0}}) {
        const LevelText::Result r = LevelText::FromText(QString::fromLatin1(c.text), c.decimals, 0, 65535);
        EXPECT_EQ(r.status, c.status) << c.text;
        if (c.status == Parse::Ok) {
            EXPECT_EQ(r.raw, c.raw) << c.text;
        }
    }

    // Every raw value with 0 to 3 decimals survives a visit that types nothing.
    QLineEdit edit;
    for (int decimals = 0; decimals <= 3; ++decimals) {
        LevelBinding level(&edit, decimals, 0, 65535);
        for (std::int64_t raw : {0, 1, 7, 999, 1001, 33333, 65535}) {
            level.Show(raw);
            EXPECT_EQ(level.Read().status, Parse::Ok);
            EXPECT_EQ(level.Read().raw, raw);
        }
    }
    LevelBinding narrow(&edit, 1, 0, 255);
    narrow.Show(300); // stored out of range: refused even unchanged
    EXPECT_EQ(narrow.Read().status, Parse::OutOfRange);
    edit.setText("25.46");
    EXPECT_EQ(narrow.Read().status, Parse::Ok);
    EXPECT_EQ(narrow.Read().raw, 255);
}

TEST(MinutesSecondsTest, SplitJoinAndEdits)
{
    EXPECT_EQ(MinutesSeconds::Split(125).minutes, 2);
    EXPECT_EQ(MinutesSeconds::Split(125).seconds, 5);
    EXPECT_EQ(MinutesSeconds::Join({1092, 15}), 65535);
    QLineEdit m, s;
    MinutesSeconds::MakeDigitsOnly(&m, 4);
    MinutesSeconds::Show(&m, &s, 3599);
    EXPECT_EQ(m.text(), "59");
    EXPECT_EQ(s.text(), "59");
    s.setText("");
    EXPECT_EQ(MinutesSeconds::Join(MinutesSeconds::Read(&m, &s)), 3540);
    m.clear();
    for (const char* typed : {"1", "2", "a"})
        m.insert(typed);
    EXPECT_EQ(m.text(), "12");
}

TEST(NotSetDateEditTest, AnInvalidDateShowsNotSetUntilADateIsPicked)
{
    CNotSetDateEdit edit;
    edit.SetRange(QDate(2007, 1, 1), QDate(2098, 12, 31));
    edit.SetNotSetText("Not set");
    edit.SetDateOrNotSet(QDate());
    EXPECT_TRUE(edit.IsNotSet());
    EXPECT_FALSE(edit.DateOrInvalid().isValid());
    EXPECT_EQ(edit.text(), "Not set");
    edit.SetDateOrNotSet(QDate(2030, 2, 28));
    EXPECT_FALSE(edit.IsNotSet());
    EXPECT_EQ(edit.DateOrInvalid(), QDate(2030, 2, 28));
    edit.SetDateOrNotSet(QDate(2100, 1, 1)); // outside the range
    EXPECT_TRUE(edit.IsNotSet());
}

TEST(CtrlDropComboTest, TheHookSeesCtrlAsTheListOpens)
{
    CCtrlDropCombo combo;
    std::vector<bool> seen;
    combo.SetDropHook([&](bool ctrl) {
        seen.push_back(ctrl);
        if (ctrl && combo.findText("On") < 0)
            combo.addItem("On");
    });
    combo.addItem("Off");
    combo.OnDropDown(false);
    EXPECT_EQ(combo.count(), 1);
    combo.OnDropDown(true);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_TRUE(combo.WasCtrlHeld());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(FocusBoxGuardTest, NestedScopesRestore)
{
    FocusBoxGuard guard;
    EXPECT_FALSE(guard.IsOpen());
    {
        FocusBoxGuard::Scope outer(guard);
        EXPECT_TRUE(guard.IsOpen());
        {
            FocusBoxGuard::Scope inner(guard);
        }
        EXPECT_TRUE(guard.IsOpen());
    }
    EXPECT_FALSE(guard.IsOpen());
}

TEST(LoggingEstimatesTest, WorkedExamples)
{
    using namespace LoggingEstimates;
    const auto expect = [](double days, int d, int h, int m) {
        const Span s = Split(days);
        EXPECT_EQ(s.days, d) << days;
        EXPECT_EQ(s.hours, h) << days;
        EXPECT_EQ(s.minutes, m) << days;
    };
    // Type A, rolling, 60 s, no temperature: 32640 samples, 22 days 16 hours 0 minutes.
    expect(TypeADays(60, false, false, 0), 22, 16, 0);
    // Stop mode subtracts two bytes per point in use.
    EXPECT_DOUBLE_EQ(TypeADays(60, false, true, 1000), (65280 - 2000) / 2 * 60 / 86400.0);
    expect(TypeADays(60, true, true, 32640), 0, 0, 0);
    // Corvelle: start 0, end 1,000,000, rolling, no extras, 60 s: 231 days 11 hours 33 minutes.
    expect(CorvelleDays(0, 1'000'000, false, 0, 0, 60), 231, 11, 33);
    expect(CorvelleDays(0, 1'000'000, true, 1'000'000, 2, 60), 0, 0, 0);
    // Type B: more points in use than the memory holds gives a negative span.
    EXPECT_LT(TypeBDays(128, true, 20000, false, false, 60), 0);
    expect(TypeBDays(128, false, 0, false, false, 60), 21, 8, 0); // 30720 records
    const Span negative = Split(TypeBDays(128, true, 20000, false, false, 60));
    EXPECT_LE(negative.hours, 0);
}
