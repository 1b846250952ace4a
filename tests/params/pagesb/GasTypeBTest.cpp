// The Type B, C and D gas-channel page in a parameter sheet: what each sensor and device code shows,
// a visit that types nothing, levels against the overflow limit, the calibration level of codes 128
// and 133, the Type C units rule and the read-only page of a channel the serial write does not carry.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigGasTypeB.h"
#include "params/pages/TypeBGasRules.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigGasTypeB;

namespace {

// Sensors of the shipped family table: 1 carbon monoxide (high alarm, STEL/TWA, PPM only), 5 oxygen
// (high and low alarms, %VOL only, Peak Low), 6 flammable (high alarm, %LEL only), 11 carbon dioxide
// (high alarm, STEL/TWA, %VOL only).
constexpr std::uint8_t kCO = 1, kOxygen = 5, kFlammable = 6, kCarbonDioxide = 11;
// The methanometer's methane sensor (high and low alarms, CH4 %VOL or LEL).
constexpr std::uint8_t kMethane = 25;

class GasPageTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    // The page of `channel` of `image`, read from a unit that reports `deviceType`, in front.
    Page* Open(const QByteArray& image, int deviceType = 2, int channel = 1)
    {
        host.comms = &comms;
        view = std::make_unique<CConfig>(&doc, &host);
        view->OnInitialUpdate();
        comms.Connect(deviceType);
        view->SetReadFromUnit(true);
        view->StartRetrieve();
        comms.Finish(image);
        for (CConfigGas* gas : view->Sheet()->GasPages()) {
            if (gas->Channel() == channel) {
                auto* page = qobject_cast<Page*>(gas);
                view->Sheet()->SetActivePage(page);
                return page;
            }
        }
        return nullptr;
    }
    bool Leave() { return view->Sheet()->SetActivePage(view->Sheet()->MainPage()); }
    template <typename W> W* Control(Page* page, int id) { return FindControlAs<W>(page, id); }
    int Raw(int channel, int offset) const
    {
        const int at = 200 + 100 * channel + offset;
        return doc.GetImageByte(at) | (doc.GetImageByte(at + 1) << 8);
    }

    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    std::unique_ptr<CConfig> view;
};

// A unit whose channel 1 carries `sensor` with one decimal place (scale 10) and an overflow of 1000
// (a limit of 100.0); every stored value is one the page shows as it is.
ParamFixtures::RawImage Unit(int code, std::uint8_t sensor, std::uint8_t unitsCode = 0)
{
    ParamFixtures::RawImage image(2);
    image.u8(0, std::uint8_t(code))
        .u8(30, 0x20 | 0x09)
        .typeBChannel(1, sensor, 3, 1)
        .u8(302, std::uint8_t((1 << 6) | (unitsCode << 2)))
        .u8(303, 0x02)
        .u8(304, 0x80 | (1 << 5))
        .u16(308, 250)
        .u16(310, 195)
        .u16(312, 350)
        .u8(314, 30)
        .u16(315, 101)
        .u16(317, 501)
        .u16(306, 1000);
    return image;
}

// The offsets where two images differ ("" when none).
std::string Differences(const QByteArray& a, const QByteArray& b)
{
    std::string out;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            out += std::to_string(i) + " ";
    return out;
}

} // namespace

TEST(TypeBGasRules, UnitsAndModeChoices)
{
    using namespace TypeBGasRules;
    struct Case
    {
        std::uint16_t flags;
        int unitsCode;
        bool typeC;
        int choice;
        std::vector<int> hidden;
    };
    const std::uint16_t lelOnly = kLelAllowed, all = kPpmAllowed | kVolAllowed | kLelAllowed;
    for (const Case& c : {
             // Only %LEL: that radio, chosen, for every code but 3, which selects none.
             Case{lelOnly, 0, false, 2, {1071, 1072}},
             Case{lelOnly, 1, false, 2, {1071, 1072}},
             Case{lelOnly, 2, false, 2, {1071, 1072}},
             Case{lelOnly, 3, false, -1, {1071, 1072}},
             Case{lelOnly, 9, false, 2, {1071, 1072}},
             Case{all, 1, false, 1, {}},
             Case{all, 7, false, 0, {}},
             Case{kVolAllowed, 0, false, 1, {1071, 1073}},
             // A connected Type C unit: %LEL hides %VOL, anything else hides %LEL.
             Case{all, 2, true, 2, {1072}},
             Case{all, 0, true, 0, {1073}},
             // Temperature: Celsius 5, Fahrenheit 6, anything else Celsius.
             Case{kTemperature, 6, false, 1, {1073}},
             Case{kTemperature, 2, false, 0, {1073}},
         }) {
        const Choice out = DisplayUnits(c.flags, std::uint8_t(c.unitsCode << 2), c.typeC);
        EXPECT_EQ(out.choice, c.choice) << c.flags << " " << c.unitsCode;
        EXPECT_EQ(out.hidden, c.hidden) << c.flags << " " << c.unitsCode;
    }

    struct ModeCase
    {
        int code;
        std::uint16_t flags;
        int mode, choice;
        std::vector<int> hidden;
    };
    for (const ModeCase& c : {ModeCase{131, kPeakLowAllowed, 3, 3, {}}, ModeCase{131, 0, 3, 0, {1024}},
                              ModeCase{131, 0, 2, 2, {1024}},
                              ModeCase{131, kInstantaneousOnly | kPeakLowAllowed, 2, 0, {1022, 1023, 1024}},
                              ModeCase{133, kPeakLowAllowed, 1, 1, {1022, 1023, 1024}}}) {
        const Choice out = LoggingMode(c.code, c.flags, std::uint8_t(0x80 | (c.mode << 5)));
        EXPECT_EQ(out.choice, c.choice) << c.code << " " << c.flags << " " << c.mode;
        EXPECT_EQ(out.hidden, c.hidden) << c.code << " " << c.flags << " " << c.mode;
    }
    EXPECT_EQ(ModeByte(0), 0x80);
    EXPECT_EQ(ModeByte(3), 0xE0);
    EXPECT_EQ(EffectiveFlags(128, 0x0722), 0x0022);
}

TEST_F(GasPageTest, WhatEachSensorAndDeviceCodeShows)
{
    struct Case
    {
        int code;
        std::uint8_t sensor;
        bool high, low, stel, cal, latching, mode;
        const char* shown; // the radios shown, in id order
    };
    for (const Case c :
         {Case{131, kCO, true, false, true, false, true, true, "1021 1022 1023 1071"},          // PPM shown
          Case{131, kOxygen, true, true, false, false, true, true, "1021 1022 1023 1024 1072"}, // %VOL
          Case{131, kFlammable, true, false, false, false, true, true, "1021 1022 1023 1073"},  // %LEL
          Case{131, kCarbonDioxide, true, false, true, false, true, true, "1021 1022 1023 1072"},
          Case{128, kOxygen, false, false, false, true, false, true, "1021 1022 1023 1024 1072"},
          Case{129, kCO, true, false, true, false, true, false, "1071"},
          Case{133, kOxygen, true, true, false, true, false, true, "1021 1072"}}) {
        Page* page = Open(Unit(c.code, c.sensor).image());
        ASSERT_NE(page, nullptr) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_HIGH), c.high) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_HIGH_GROUP), c.high) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_LOW), c.low) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_STEL), c.stel) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_TWA), c.stel) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_PERIOD), c.stel) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_CAL_LEVEL), c.cal) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_LATCHING), c.latching) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_MODE_GROUP), c.mode) << c.code;
        QStringList radios;
        for (int id : {1021, 1022, 1023, 1024, 1071, 1072, 1073})
            if (page->IsControlShown(id))
                radios << QString::number(id);
        EXPECT_EQ(radios.join(' '), QString::fromLatin1(c.shown)) << c.code << " " << int(c.sensor);
        for (int id : {1071, 1072, 1073})
            EXPECT_FALSE(Control<QRadioButton>(page, id)->isEnabled()) << id;
        EXPECT_FALSE(page->IsControlShown(Page::IDC_NOT_WRITTEN));
        view.reset();
    }
}

TEST_F(GasPageTest, AVisitThatTypesNothingLeavesTheImage)
{
    // Raw levels that a display in one decimal place and a float scale could turn into a neighbour.
    for (const std::uint16_t level :
         {std::uint16_t(0), std::uint16_t(1), std::uint16_t(3), std::uint16_t(999), std::uint16_t(1000)}) {
        for (const int code : {131, 133}) {
            // Oxygen has no STEL and TWA alarms: those levels are stored as 0 (already 0 here).
            ParamFixtures::RawImage unit = Unit(code, kOxygen, 2);
            unit.u16(308, level).u16(310, level).u16(312, 0).u16(315, 0).u16(317, level == 0 ? 1 : level);
            Page* page = Open(unit.image());
            ASSERT_NE(page, nullptr);
            const QByteArray before = doc.GetImage();
            EXPECT_TRUE(Leave()) << level << " " << code;
            EXPECT_EQ(Differences(doc.GetImage(), before), "") << level << " " << code;
            view.reset();
        }
    }
    // With STEL and TWA: the period of 30 minutes and both levels stay (carbon monoxide has no low
    // alarm: that level is 0).
    Page* page = Open(Unit(131, kCO).u16(310, 0).image());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_PERIOD)->currentText(), "30 minutes");
    EXPECT_EQ(Control<QLineEdit>(page, Page::IDC_STEL)->text(), "35.0");
    const QByteArray before = doc.GetImage();
    EXPECT_TRUE(Leave());
    EXPECT_EQ(Differences(doc.GetImage(), before), "");
}

TEST_F(GasPageTest, LevelsAgainstTheOverflowLimit)
{
    // Scale 10, overflow 1000: the limit is 100.0.
    struct Case
    {
        const char* text;
        bool accepted;
        int raw;
    };
    for (const Case c : {Case{"100", true, 1000}, Case{"100.1", false, 0}, Case{"-1", false, 0},
                         Case{"12.35", true, 124}, Case{"12.34", true, 123}, Case{"abc", false, 0}}) {
        Page* page = Open(Unit(131, kOxygen).image());
        ASSERT_NE(page, nullptr);
        prompt.clear();
        auto* low = Control<QLineEdit>(page, Page::IDC_LOW);
        Control<QLineEdit>(page, Page::IDC_HIGH)->setText("100"); // the high alarm not below any low
        low->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(Leave(), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(Raw(1, 10), c.raw) << c.text;
            EXPECT_TRUE(prompt.calls().empty());
        } else {
            ASSERT_EQ(prompt.calls().size(), 1u) << c.text;
            EXPECT_EQ(prompt.calls()[0].text,
                      QString::fromLatin1(QByteArray(c.text) == "abc" ? "Please enter a number."
                                                                      : "Alarm level is out of range."));
            EXPECT_EQ(view->Sheet()->GetActivePage(), page);
            EXPECT_EQ(Raw(1, 10), 195) << c.text;
            EXPECT_EQ(low->selectedText(), low->text());
        }
        view.reset();
    }
}

// A high alarm typed below the low alarm is refused on leaving, naming both, and the record keeps its
// levels; equal levels pass, and so does a low alarm that is off (0). The oxygen channel's stored pair
// (high 25.0, low 19.5: the low alarm falls, the high one rises) is in order.
TEST_F(GasPageTest, AHighAlarmBelowTheLowAlarmIsRefused)
{
    struct Case
    {
        const char* high;
        const char* low;
        const char* message; // nullptr: accepted
    };
    for (const Case c : {Case{"18", "19.5",
                              "The Instantaneous High Alarm (18) is below the Instantaneous Low Alarm (19.5). The "
                              "Instantaneous High Alarm must not be below the Instantaneous Low Alarm."},
                         Case{"19.4", "19.5",
                              "The Instantaneous High Alarm (19.4) is below the Instantaneous Low Alarm (19.5). The "
                              "Instantaneous High Alarm must not be below the Instantaneous Low Alarm."},
                         Case{"25.0", "19.5", nullptr}, Case{"19.5", "19.5", nullptr}, Case{"18", "0", nullptr}}) {
        SCOPED_TRACE(std::string(c.high) + " over " + c.low);
        Page* page = Open(Unit(131, kOxygen).image());
        ASSERT_NE(page, nullptr);
        prompt.clear();
        auto* high = Control<QLineEdit>(page, Page::IDC_HIGH);
        high->setText(QString::fromLatin1(c.high));
        Control<QLineEdit>(page, Page::IDC_LOW)->setText(QString::fromLatin1(c.low));
        EXPECT_EQ(Leave(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(prompt.calls().size(), 1u);
            EXPECT_EQ(prompt.calls()[0].text, QString::fromLatin1(c.message));
            EXPECT_EQ(view->Sheet()->GetActivePage(), page);
            EXPECT_EQ(high->selectedText(), high->text());
            EXPECT_EQ(Raw(1, 8), 250);
            EXPECT_EQ(Raw(1, 10), 195);
        } else {
            EXPECT_TRUE(prompt.calls().empty());
        }
        view.reset();
    }
}

TEST_F(GasPageTest, EditsWrittenIntoTheRecord)
{
    Page* page = Open(Unit(131, kCO).image());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QLineEdit>(page, Page::IDC_HIGH)->text(), "25.0");
    EXPECT_TRUE(Control<QRadioButton>(page, Page::IDC_AVERAGE)->isChecked());
    Control<QLineEdit>(page, Page::IDC_HIGH)->setText("40");
    Control<QLineEdit>(page, Page::IDC_STEL)->setText("55.5");
    Control<QLineEdit>(page, Page::IDC_TWA)->setText("7");
    Control<QComboBox>(page, Page::IDC_PERIOD)->setCurrentIndex(2);
    Control<QRadioButton>(page, Page::IDC_PEAK_HIGH)->click();
    Control<QCheckBox>(page, Page::IDC_LATCHING)->click();
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Raw(1, 8), 400);
    EXPECT_EQ(Raw(1, 12), 555);
    EXPECT_EQ(Raw(1, 15), 70);
    EXPECT_EQ(doc.GetImageByte(314), 60);
    EXPECT_EQ(doc.GetImageByte(304), 0x80 | (2 << 5));
    EXPECT_EQ(doc.GetImageByte(30), 0x09);
    // The sensor has no low alarm: its level is stored as 0.
    EXPECT_EQ(Raw(1, 10), 0);
}

TEST_F(GasPageTest, ChannelWithoutStelAndDeviceCode128)
{
    // No STEL/TWA on the record: both levels are stored as 0 and the period byte keeps its value.
    Page* page = Open(Unit(131, kCO).u8(303, 0x04).u8(314, 20).image());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsControlShown(Page::IDC_STEL_GROUP));
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Raw(1, 12), 0);
    EXPECT_EQ(Raw(1, 15), 0);
    EXPECT_EQ(doc.GetImageByte(314), 20);
    view.reset();

    // Device code 128: no alarms, every level stored as 0; the calibration level must lie in (0, 100].
    page = Open(Unit(128, kOxygen).image());
    ASSERT_NE(page, nullptr);
    auto* cal = Control<QLineEdit>(page, Page::IDC_CAL_LEVEL);
    EXPECT_EQ(cal->text(), "50.1");
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_CAL_LEVEL_LABEL)->text(), "Calibration Level");
    for (const char* refused : {"0", "100.1", "-3"}) {
        prompt.clear();
        cal->setText(QString::fromLatin1(refused));
        EXPECT_FALSE(Leave()) << refused;
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text,
                  "Cal Level must be higher than 0 and less than the sensor overflow limit!");
        EXPECT_EQ(cal->selectedText(), cal->text());
    }
    cal->setText("0.06");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Raw(1, 17), 1);
    for (int offset : {8, 10, 12, 15})
        EXPECT_EQ(Raw(1, offset), 0) << offset;
}

TEST_F(GasPageTest, TypeCUnitsRuleAsksTheConnectedUnit)
{
    // The comms object reports device type 3: a %VOL channel shows no %LEL, a stored %LEL no %VOL.
    Page* page = Open(Unit(131, kMethane, 1).image(), 3);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsControlShown(Page::IDC_VOL));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LEL));
    EXPECT_TRUE(Control<QRadioButton>(page, Page::IDC_VOL)->isChecked());
    view.reset();
    page = Open(Unit(131, kMethane, 2).image(), 3);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LEL));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_VOL));
    // The units are never written, whatever is checked.
    const std::uint8_t units = doc.GetImageByte(302);
    Control<QRadioButton>(page, Page::IDC_PPM)->setChecked(true);
    ASSERT_TRUE(Leave());
    EXPECT_EQ(doc.GetImageByte(302), units);
}

TEST_F(GasPageTest, TheMethanometersMethaneChannelShowsItsAlarms)
{
    // Device code 131 with sensor code 25 on channel 1 is the methanometer; 135 and 137 log the same
    // way. Its methane channel is a gas page with its levels, not a channel without a sensor.
    for (int code : {131, 135, 137}) {
        Page* page = Open(Unit(code, kMethane, 1).image(), 3);
        ASSERT_NE(page, nullptr) << code;
        EXPECT_EQ(doc.GetChannelSensorCode(1), kMethane);
        EXPECT_EQ(Control<QLabel>(page, Page::IDC_SENSOR_TEXT)->text(),
                  "Methane\nMethanometer 0-5 %VOL\nResolution: 1 decimal places");
        EXPECT_TRUE(page->IsControlShown(Page::IDC_HIGH)) << code;
        EXPECT_TRUE(page->IsControlShown(Page::IDC_LOW)) << code;
        EXPECT_EQ(Control<QLineEdit>(page, Page::IDC_HIGH)->text(), "25.0");
        EXPECT_EQ(Control<QLineEdit>(page, Page::IDC_LOW)->text(), "19.5");
        EXPECT_TRUE(page->IsControlShown(Page::IDC_VOL)) << code;
        EXPECT_TRUE(Control<QRadioButton>(page, Page::IDC_VOL)->isChecked()) << code;
        Control<QLineEdit>(page, Page::IDC_HIGH)->setText("21.0");
        ASSERT_TRUE(Leave()) << code;
        EXPECT_EQ(Raw(1, 8), 210) << code;
        view.reset();
    }
}

TEST_F(GasPageTest, ChannelTwoIsShownButNotWritten)
{
    ParamFixtures::RawImage unit = Unit(131, kCO);
    unit.typeBChannel(2, kOxygen, 4, 1).u8(403, 0x02).u16(408, 300).u16(410, 190).u16(306, 1000);
    Page* page = Open(unit.image(), 2, 2);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsReadOnly());
    EXPECT_TRUE(page->IsControlShown(Page::IDC_NOT_WRITTEN));
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_NOT_WRITTEN)->text(),
              "These settings are not written to the instrument");
    auto* high = Control<QLineEdit>(page, Page::IDC_HIGH);
    EXPECT_EQ(high->text(), "30.0");
    EXPECT_TRUE(high->isReadOnly());
    EXPECT_FALSE(Control<QCheckBox>(page, Page::IDC_LATCHING)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(page, Page::IDC_AVERAGE)->isEnabled());
    view->resize(900, 640);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_gas_typeb_channel2.png")));
    high->setText("1000");
    const QByteArray before = doc.GetImage();
    EXPECT_TRUE(Leave());
    EXPECT_EQ(doc.GetImage(), before);
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(GasPageTest, PictureOfThePage)
{
    Page* page = Open(Unit(131, kCO).image());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_SENSOR_TEXT)->text(),
              "Carbon Monoxide\n0-500 ppm\nResolution: 1 decimal places");
    view->resize(900, 640);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_gas_typeb.png")));
}
