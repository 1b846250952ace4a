// The calibration values page: its rules as tables, and the page over a unit's image: the values
// shown, the focus-loss boxes, the leave with its one refusal, image bytes out.
#include <gtest/gtest.h>

#include "params/pages/ConfCalValues.h"
#include "tests/params/pagesa/Unit5300.h"

using Page = CConfCalValues;
using Pages5300::Block;
using Pages5300::UnitFixture;

TEST(CalValuesRules, ShownAndStored)
{
    struct Shown
    {
        std::uint16_t raw;
        int decimals;
        float range;
        float shown;
    };
    for (const Shown s : {Shown{123, 1, 25.0f, 12.3f}, Shown{0, 1, 25.0f, 12.5f}, Shown{251, 1, 25.0f, 12.5f},
                          Shown{250, 1, 25.0f, 25.0f}, Shown{500, 0, 500.0f, 500.0f}})
        EXPECT_FLOAT_EQ(Page::ShownLevel(s.raw, s.decimals, s.range), s.shown) << s.raw;
    // Sensor code 84: gas code 8 keeps 4.75..5.25, else 5; other gases turn 0 into 100.
    struct Second
    {
        std::uint16_t raw;
        int gas;
        float shown;
    };
    for (const Second s : {Second{480, 8, 4.8f}, Second{470, 8, 5.0f}, Second{475, 8, 4.75f},
                           Second{526, 8, 5.0f}, Second{0, 3, 100.0f}, Second{1234, 3, 12.34f}})
        EXPECT_FLOAT_EQ(Page::ShownSecondValue(s.raw, 2, s.gas), s.shown) << s.raw << " " << s.gas;
    // Rounded to the nearest, halves up; what 16 bits cannot hold is refused.
    EXPECT_EQ(Page::StoredRaw(2.25, 1), std::optional<std::uint16_t>(23));
    EXPECT_EQ(Page::StoredRaw(2.24, 1), std::optional<std::uint16_t>(22));
    EXPECT_EQ(Page::StoredRaw(6553.5, 1), std::optional<std::uint16_t>(65535));
    EXPECT_EQ(Page::StoredRaw(6553.55, 1), std::nullopt);
    EXPECT_EQ(Page::StoredRaw(-1.0, 1), std::nullopt);
    EXPECT_TRUE(Page::IsOutsideSensorRange(0.0f, 25.0f));
    EXPECT_TRUE(Page::IsOutsideSensorRange(-1.0f, 25.0f));
    EXPECT_TRUE(Page::IsOutsideSensorRange(25.1f, 25.0f));
    EXPECT_FALSE(Page::IsOutsideSensorRange(25.0f, 25.0f));
    EXPECT_EQ(Page::ErrorText(2, 5.0f),
              "Cal Value cannot be zero and \r\ncannot exceed sensor range!\r\nSensor Upper Range = 5.00");
}

namespace {

Page* CalPage(UnitFixture& f)
{
    auto* page = qobject_cast<Page*>(f.Sheet()->CalValuesPage());
    if (page)
        f.Activate(page);
    return page;
}

} // namespace

TEST(CalValuesPage, RowsValuesAndAVisitThatKeepsTheBytes)
{
    ParamFixtures::RawImage image = Pages5300::UnitImage();
    image.u16(Block(2, 13), 0); // shown as half the range, 12.5, and written so
    UnitFixture f(image.image());
    Page* page = CalPage(f);
    ASSERT_NE(page, nullptr);
    for (int r = 0; r < Page::kRows; ++r)
        EXPECT_EQ(page->IsRowInUse(r), r < 3) << r;
    EXPECT_EQ(f.Text(page, Page::kNameIds[0]), "CO");
    EXPECT_EQ(f.Text(page, Page::kLevelIds[0]), "250");
    EXPECT_EQ(f.Text(page, Page::kLevelIds[1]), "12.5");
    EXPECT_EQ(f.Text(page, Page::kLevelIds[2]), "2.5");
    EXPECT_EQ(f.Text(page, Page::kSecondIds[2]), "4.8");
    EXPECT_FALSE(FindControl(page, Page::kSecondIds[0])->isVisibleTo(page));
    EXPECT_TRUE(FindControl(page, Page::kSecondIds[2])->isVisibleTo(page));
    EXPECT_FALSE(FindControl(page, Page::kLevelIds[3])->isVisibleTo(page));

    // Channels 4 to 6 keep their bytes; shown values write back their raw values.
    const QByteArray before = f.doc.GetImage();
    ASSERT_TRUE(page->OnKillActive());
    QByteArray expected = before;
    expected[Block(2, 13)] = char(125);
    expected[Block(2, 14)] = 0;
    EXPECT_EQ(f.doc.GetImage(), expected);
    EXPECT_TRUE(f.prompt.calls().empty());
}

TEST(CalValuesPage, FocusLossBoxesAndTheLeave)
{
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = CalPage(f);
    ASSERT_NE(page, nullptr);
    const QString coRange =
        "Cal Value cannot be zero and \r\ncannot exceed sensor range!\r\nSensor Upper Range = 500";
    struct Case
    {
        int id;
        const char* text;
        bool box;
    };
    for (const Case c : {Case{Page::kLevelIds[0], "500", false}, Case{Page::kLevelIds[0], "0", true},
                         Case{Page::kLevelIds[0], "-3", true}, Case{Page::kLevelIds[0], "500.1", true},
                         Case{Page::kLevelIds[0], "abc", true}, Case{Page::kSecondIds[2], "5", false},
                         Case{Page::kSecondIds[2], "5.01", true}}) {
        f.prompt.clear();
        f.Type(page, c.id, QString::fromLatin1(c.text));
        page->OnEditFocusLost(c.id);
        ASSERT_EQ(f.prompt.calls().size(), c.box ? 1u : 0u) << c.text;
        if (c.box && c.id == Page::kLevelIds[0]) {
            EXPECT_EQ(f.prompt.calls()[0].text, coRange);
            EXPECT_EQ(f.prompt.calls()[0].caption, "CO Cal Level Error");
        }
    }
    // Leaving: out-of-range values that fit 16 bits are stored as typed ...
    f.Type(page, Page::kLevelIds[0], "600");
    f.Type(page, Page::kLevelIds[1], "2.25");
    f.Type(page, Page::kSecondIds[2], "5.01");
    f.prompt.clear();
    ASSERT_TRUE(page->OnKillActive());
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_EQ(f.U16(Block(1, 13)), 600);
    EXPECT_EQ(f.U16(Block(2, 13)), 23);
    EXPECT_EQ(f.U16(Block(3, 28)), 501);
    // ... a value its field cannot hold keeps the page with the row's box and nothing written.
    for (const char* text : {"-1", "70000", "x"}) {
        f.prompt.clear();
        f.Type(page, Page::kLevelIds[0], "300");
        f.Type(page, Page::kLevelIds[1], QString::fromLatin1(text));
        EXPECT_FALSE(page->OnKillActive()) << text;
        ASSERT_EQ(f.prompt.calls().size(), 1u) << text;
        EXPECT_EQ(f.prompt.calls()[0].caption, "O2 Cal Level Error");
        EXPECT_EQ(f.U16(Block(1, 13)), 600) << text;
    }
    f.Type(page, Page::kLevelIds[1], "20");
    f.Picture(page, "params_cal_values_5300.png");
    EXPECT_EQ(f.Sheet()->GetActivePage(), page);
}

TEST(CalValuesPage, ACommaIsNoThousandsSeparatorOnLeaving)
{
    // "2,250" typed for two and a quarter would otherwise be stored as 2250 (22500 raw), which fits
    // the field: the page now keeps the user on it with the row's box and writes nothing.
    UnitFixture f(Pages5300::UnitImage().image());
    Page* page = CalPage(f);
    ASSERT_NE(page, nullptr);
    const std::uint16_t before = f.U16(Block(2, 13));
    for (const char* text : {"2,250", "1,000"}) {
        f.prompt.clear();
        f.Type(page, Page::kLevelIds[1], QString::fromLatin1(text));
        EXPECT_FALSE(page->OnKillActive()) << text;
        ASSERT_EQ(f.prompt.calls().size(), 1u) << text;
        EXPECT_EQ(f.prompt.calls()[0].caption, "O2 Cal Level Error");
        EXPECT_EQ(f.U16(Block(2, 13)), before) << text;
    }
}
