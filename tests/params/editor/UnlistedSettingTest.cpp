// A setting the unit holds that a page's list does not offer: every page and list that maps a stored
// value to a list item shows the unit's own value ("60 seconds (as read)") and writes it back unchanged
// when the page is left, so a Write made for another field keeps it; an item the user picks is
// written. One table over the Type B/D, 5300 and 5400 pages; a Type D unit logging every 60 s (its list
// starts at 10 minutes) over a pseudo-terminal keeps 60 s through a Write of the site text
// (EditorPtyTest).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QComboBox>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigGas5300.h"
#include "params/pages/ConfigGas5400.h"
#include "params/pages/ConfigGasTypeB.h"
#include "params/pages/ConfigMain5300.h"
#include "params/pages/ConfigMain5400.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/pages/ValueTable.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/pagesa/Unit5300.h"
#include "tests/params/support/ParamFileBuilder.h"

namespace {

using User = QR5400UserSettingsBlock;

// An editor over an image read from a connected unit of `deviceType` (Type B-D 2, the 5300 4).
struct SerialEditor
{
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    CConfig view{&doc, &host};

    SerialEditor(const QByteArray& image, int deviceType)
    {
        host.comms = &comms;
        view.OnInitialUpdate();
        comms.Connect(deviceType);
        view.SetReadFromUnit(true);
        view.StartRetrieve();
        comms.Finish(image);
    }
    CConfigSheet* Sheet() const { return view.Sheet(); }
    CPropertyPage* Gas(int channel) const
    {
        for (CConfigGas* gas : Sheet()->GasPages())
            if (gas->Channel() == channel)
                return gas;
        return nullptr;
    }
    int Byte(int at) const { return doc.GetImageByte(at); }
    int U16(int at) const { return Byte(at) | (Byte(at + 1) << 8); }
};

// A 5400 container in the editor's sheet (as opened from a file).
struct Sheet5400
{
    ScriptedPrompt prompt;
    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};

    explicit Sheet5400(const std::function<void(ConfigDocCore::QR5400Set&)>& edit)
    {
        doc.SetInstrumentType(6);
        if (doc.LoadImage(ParamFixtures::Q5400Container(1), true) != ImageLoad::Loaded)
            return;
        auto& b = doc.Q5400Blocks();
        b.link.featureFlags = {};
        b.link.featureFlags[QR5400SourceLinkBlock::kStelTwaOptions] = true;
        b.chConfig[0].channelText = QStringLiteral("CO");
        b.chConfig[0].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = true;
        b.chConfig[0].sensorFlags[QR5400ChCfgBlock::kStelTwa] = true;
        b.user.logIntervalSeconds = 300;
        b.user.backlightSeconds = 10;
        b.user.watchdogSeconds = 40;
        b.chUser[0].stelPeriod = 1;
        edit(b);
        QByteArray stored;
        doc.BuildQR5400Container(stored);
        if (doc.LoadImage(stored, true) != ImageLoad::Loaded)
            return;
        sheet.SetDeviceType(6);
        sheet.BuildPages(&doc);
    }
    User& user() { return doc.Q5400Blocks().user; }
};

// A page in front with the list under test; leaving it writes its values into the document.
struct Opened
{
    std::shared_ptr<void> owner; // the editor or sheet and its document
    QComboBox* list = nullptr;
    std::function<bool()> leave;
    std::function<std::int64_t()> stored; // the setting as the document holds it
};

template <typename Owner> Opened Front(std::shared_ptr<Owner> owner, CConfigSheet* sheet, CPropertyPage* page, int id)
{
    Opened o;
    if (!page || !sheet->SetActivePage(page))
        return o;
    o.list = FindControlAs<QComboBox>(page, id);
    CPropertyPage* other = sheet->ManufacturePage();
    o.leave = [sheet, other] { return sheet->SetActivePage(other); };
    o.owner = std::move(owner);
    return o;
}

// A Type B-D unit (device code `code`) whose other values all lie in the page's lists; channel 1
// carbon monoxide with STEL and TWA alarms.
ParamFixtures::RawImage TypeBcd(int code)
{
    ParamFixtures::RawImage image(2);
    image.u8(0, std::uint8_t(code))
        .u8(30, 0x09)
        .u8(36, 30)
        .u8(38, 20)
        .u16(40, code == 133 ? 1800 : 30)
        .u8(202, 0x81 | (6 << 2))
        .u8(204, 0x80)
        .typeBChannel(1, 1, 3, 1)
        .u8(302, 1 << 6)
        .u8(303, 0x02)
        .u8(304, 0x80 | (1 << 5))
        .u16(306, 1000)
        .u16(308, 250)
        .u16(310, 195)
        .u16(312, 350)
        .u8(314, 30)
        .u16(315, 101);
    return image;
}

using Edit = std::function<void(ParamFixtures::RawImage&, std::int64_t)>;

// The main page of a Type B-D unit whose image `edit` gave the value.
std::function<Opened(std::int64_t)> TypeBcdMain(int code, const Edit& edit, int id,
                                                std::function<std::int64_t(const SerialEditor&)> read)
{
    return [=](std::int64_t value) {
        ParamFixtures::RawImage image = TypeBcd(code);
        edit(image, value);
        auto e = std::make_shared<SerialEditor>(image.image(), 2);
        Opened o = Front(e, e->Sheet(), e->Sheet()->MainPage(), id);
        o.stored = [e, read] { return read(*e); };
        return o;
    };
}

std::function<Opened(std::int64_t)> Main5300(const Edit& edit, int id,
                                             std::function<std::int64_t(const SerialEditor&)> read)
{
    return [=](std::int64_t value) {
        ParamFixtures::RawImage image = Pages5300::UnitImage();
        edit(image, value);
        auto e = std::make_shared<SerialEditor>(image.image(), 4);
        Opened o = Front(e, e->Sheet(), e->Sheet()->MainPage(), id);
        o.stored = [e, read] { return read(*e); };
        return o;
    };
}

std::function<Opened(std::int64_t)> Main5400(std::function<std::int32_t&(User&)> field, int id)
{
    return [=](std::int64_t value) {
        auto s = std::make_shared<Sheet5400>([&](ConfigDocCore::QR5400Set& b) { field(b.user) = std::int32_t(value); });
        Opened o = Front(s, &s->sheet, s->sheet.MainPage(), id);
        o.stored = [s, field] { return std::int64_t(field(s->user())); };
        return o;
    };
}

} // namespace

TEST(UnlistedSetting, ShownAsReadAndWrittenBackUnchangedUntilTheUserPicksAnother)
{
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    qputenv("TRELVIX_INSTALL_DIR", TRELVIX_SOURCE_DIR "/res");
    using B = CConfigMainTypeB;
    using M3 = CConfigMain5300;
    using M4 = CConfigMain5400;
    const auto u8At = [](int at) { return [at](ParamFixtures::RawImage& i, std::int64_t v) { i.u8(at, std::uint8_t(v)); }; };
    const auto u16At = [](int at) { return [at](ParamFixtures::RawImage& i, std::int64_t v) { i.u16(at, std::uint16_t(v)); }; };
    const auto byte = [](int at) { return [at](const SerialEditor& e) { return std::int64_t(e.Byte(at)); }; };
    const auto word = [](int at) { return [at](const SerialEditor& e) { return std::int64_t(e.U16(at)); }; };

    struct Case
    {
        const char* name;
        std::function<Opened(std::int64_t)> open;
        std::int64_t unlisted; // a value the list has no item for
        const char* shown;
        int pick;              // a list position the user picks
        std::int64_t picked;   // the value it stores
    };
    const Case cases[] = {
        {"Type B log interval", TypeBcdMain(131, u16At(40), B::IDC_INTERVAL, word(40)), 45, "45 seconds (as read)", 2, 30},
        {"Type D log interval (device code 133: 10 minutes and more)",
         TypeBcdMain(133, u16At(40), B::IDC_INTERVAL, word(40)), 60, "60 seconds (as read)", 1, 900},
        {"Type B backlight", TypeBcdMain(131, u8At(38), B::IDC_BACKLIGHT, byte(38)), 45, "45 seconds (as read)", 0, 0},
        {"Type B watchdog interval", TypeBcdMain(131, u8At(36), B::IDC_WATCHDOG, byte(36)), 25, "25 seconds (as read)", 0, 5},
        {"Type B watchdog operation (bits 3, 1, 0 of byte 30)",
         TypeBcdMain(131, u8At(30), B::IDC_WATCHDOG_OP, [](const SerialEditor& e) { return std::int64_t(e.Byte(30) & 0x0B); }),
         0x03, "Setting 3 (as read)", 1, 0x08},
        {"Type B STEL period (channel 1 record byte 14)",
         [&](std::int64_t value) {
             ParamFixtures::RawImage image = TypeBcd(131);
             image.u8(314, std::uint8_t(value));
             auto e = std::make_shared<SerialEditor>(image.image(), 2);
             Opened o = Front(e, e->Sheet(), e->Gas(1), CConfigGasTypeB::IDC_PERIOD);
             o.stored = [e] { return std::int64_t(e->Byte(314)); };
             return o;
         },
         20, "20 minutes (as read)", 2, 60},
        {"5300 log interval", Main5300(u16At(68), M3::IDC_INTERVAL, word(68)), 45, "45 seconds (as read)", 0, 30},
        {"5300 backlight", Main5300(u8At(135), M3::IDC_BACKLIGHT, byte(135)), 7, "7 seconds (as read)", 2, 10},
        {"5300 watchdog interval", Main5300(u8At(67), M3::IDC_WATCHDOG, byte(67)), 11, "11 seconds (as read)", 1, 15},
        {"5300 STEL period (channel 1 block byte 15, no second copy)",
         [&](std::int64_t value) {
             ParamFixtures::RawImage image = Pages5300::UnitImage();
             image.u8(Pages5300::Block(1, 15), std::uint8_t(value)).u8(1010 + 32, 0);
             auto e = std::make_shared<SerialEditor>(image.image(), 4);
             Opened o = Front(e, e->Sheet(), e->Gas(1), CConfigGas5300::IDC_STEL_PERIOD);
             o.stored = [e] { return std::int64_t(e->Byte(Pages5300::Block(1, 15))); };
             return o;
         },
         20, "20 minutes (as read)", 2, 60},
        {"5400 log interval", Main5400([](User& u) -> std::int32_t& { return u.logIntervalSeconds; }, M4::IDC_LOG_INTERVAL),
         45, "45 seconds (as read)", 0, 30},
        {"5400 backlight", Main5400([](User& u) -> std::int32_t& { return u.backlightSeconds; }, M4::IDC_BACKLIGHT), 7,
         "7 seconds (as read)", 2, 10},
        {"5400 watchdog interval", Main5400([](User& u) -> std::int32_t& { return u.watchdogSeconds; }, M4::IDC_WATCHDOG),
         7, "7 seconds (as read)", 1, 5},
        {"5400 STEL period (code 3 of channel 0)",
         [&](std::int64_t value) {
             auto s = std::make_shared<Sheet5400>(
                 [&](ConfigDocCore::QR5400Set& b) { b.chUser[0].stelPeriod = std::int32_t(value); });
             CPropertyPage* page = s->sheet.GasPages().empty() ? nullptr : s->sheet.GasPages().front();
             Opened o = Front(s, &s->sheet, page, CConfigGas5400::IDC_STEL_PERIOD);
             o.stored = [s] { return std::int64_t(s->doc.Q5400Blocks().chUser[0].stelPeriod); };
             return o;
         },
         3, "period code 3 (as read)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Shown as the unit holds it, and a visit writes it back as it was.
            Opened o = c.open(c.unlisted);
            if (!o.list) {
                ADD_FAILURE() << "no list";
                continue;
            }
            EXPECT_EQ(o.list->currentText(), QString::fromLatin1(c.shown));
            EXPECT_TRUE(o.leave());
            EXPECT_EQ(o.stored(), c.unlisted);
        }
        {
            // Another item picked is written.
            Opened o = c.open(c.unlisted);
            if (!o.list) {
                ADD_FAILURE() << "no list";
                continue;
            }
            o.list->setCurrentIndex(c.pick);
            EXPECT_TRUE(o.leave());
            EXPECT_EQ(o.stored(), c.picked);
        }
    }
    qunsetenv("TRELVIX_INSTALL_DIR");
}

TEST(UnlistedSetting, TheItemStaysThroughTheCtrlDropDownsAndStoresItsValue)
{
    // The lists that are filled again as they open keep the unit's own value, chosen while it was.
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    ParamFixtures::RawImage image = TypeBcd(131);
    image.u16(40, 45);
    SerialEditor e(image.image(), 2);
    ASSERT_TRUE(e.Sheet()->SetActivePage(e.Sheet()->MainPage()));
    auto* interval = FindControlAs<CCtrlDropCombo>(e.Sheet()->MainPage(), CConfigMainTypeB::IDC_INTERVAL);
    for (bool ctrl : {true, false}) {
        interval->OnDropDown(ctrl);
        EXPECT_EQ(interval->count(), (ctrl ? 11 : 9) + 1) << ctrl;
        EXPECT_EQ(interval->currentText(), QStringLiteral("45 seconds (as read)")) << ctrl;
    }
    // Picked away and back: the item is still there to go back to.
    interval->setCurrentIndex(3);
    interval->OnDropDown(true);
    EXPECT_EQ(interval->currentText(), QStringLiteral("1  minute"));
    interval->setCurrentIndex(interval->count() - 1);
    ASSERT_TRUE(e.Sheet()->SetActivePage(e.Sheet()->ManufacturePage()));
    EXPECT_EQ(e.U16(40), 45);

    Pages5300::UnitFixture f(Pages5300::UnitImage().u8(135, 7).image());
    auto* page = qobject_cast<CConfigMain5300*>(f.Sheet()->MainPage());
    ASSERT_TRUE(f.Activate(page));
    auto* backlight = FindControlAs<CCtrlDropCombo>(page, CConfigMain5300::IDC_BACKLIGHT);
    for (bool ctrl : {true, false}) {
        backlight->OnDropDown(ctrl);
        EXPECT_EQ(backlight->currentText(), QStringLiteral("7 seconds (as read)")) << ctrl;
        EXPECT_EQ(ValueTables::RowCount(backlight), ctrl ? 9 : 8) << ctrl;
    }
    ASSERT_TRUE(f.Activate(f.Sheet()->ManufacturePage()));
    EXPECT_EQ(f.Byte(135), 7);
}
