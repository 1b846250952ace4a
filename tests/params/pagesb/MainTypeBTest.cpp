// The Type B, C and D main page in a parameter sheet: what each device code shows, a visit that types
// nothing, edits written into the image, the short intervals behind Ctrl and the interval limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainTypeB.h"
#include "params/pages/CtrlDropCombo.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigMainTypeB;

namespace {

// An editor holding `image` as read from a unit of `deviceType`, with the main page in front.
class MainPageTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    Page* Open(const QByteArray& image, int deviceType = 2)
    {
        host.comms = &comms;
        view = std::make_unique<CConfig>(&doc, &host);
        view->OnInitialUpdate();
        comms.Connect(deviceType);
        view->SetReadFromUnit(true);
        view->StartRetrieve();
        comms.Finish(image);
        auto* page = qobject_cast<Page*>(view->Sheet()->MainPage());
        if (page)
            view->Sheet()->SetActivePage(page);
        return page;
    }
    bool Leave() { return view->Sheet()->SetActivePage(view->Sheet()->ManufacturePage()); }
    template <typename W> W* Control(Page* page, int id) { return FindControlAs<W>(page, id); }

    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    std::unique_ptr<CConfig> view;
};

// A unit whose stored values all lie in the page's lists.
ParamFixtures::RawImage Unit(int code)
{
    ParamFixtures::RawImage image(2);
    image.u8(0, std::uint8_t(code))
        .u16(22, 0)
        .u8(30, 0x09 | 0x40)
        .u8(36, 30)
        .u8(38, 20)
        .u16(40, code == 133   ? 1800
                 : code == 128 ? 125
                               : 30)
        .u8(202, 0x81 | (6 << 2))
        .u8(204, 0x80)
        .u8(300, 3)
        .u8(303, 0x02);
    return image;
}

} // namespace

TEST_F(MainPageTest, WhatEachDeviceCodeShows)
{
    struct Case
    {
        int code;
        bool list, edits, watchdog, display, keyLock, logging, logTemperature;
    };
    for (const Case c : {Case{128, false, true, false, true, true, true, true},
                         Case{129, false, false, true, true, false, false, false},
                         Case{130, true, false, true, true, false, true, false},
                         Case{131, true, false, true, true, true, true, true},
                         Case{133, true, false, false, false, false, true, true}}) {
        Page* page = Open(Unit(c.code).image());
        ASSERT_NE(page, nullptr) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_INTERVAL), c.list) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_MINUTES), c.edits) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_WATCHDOG), c.watchdog) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_BACKLIGHT), c.display) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_KEY_LOCK), c.keyLock) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_ESTIMATE_GROUP), c.logging) << c.code;
        EXPECT_EQ(page->IsControlShown(Page::IDC_LOG_TEMPERATURE), c.logTemperature) << c.code;
        EXPECT_TRUE(page->IsControlShown(Page::IDC_TEMPERATURE_GROUP)) << c.code;
        // A visit that types nothing leaves the image byte for byte.
        const QByteArray before = doc.GetImage();
        EXPECT_TRUE(Leave()) << c.code;
        EXPECT_EQ(doc.GetImage(), before) << c.code;
        view.reset();
    }
}

TEST_F(MainPageTest, ValuesShownAndEditsWritten)
{
    Page* page = Open(Unit(131).image());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_INTERVAL)->currentText(), "30 seconds");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "20 seconds");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG)->currentText(), "30 seconds");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG_OP)->currentText(), "Blue LEDs - Long Beep");
    EXPECT_TRUE(Control<QRadioButton>(page, Page::IDC_FAHRENHEIT)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(page, Page::IDC_ROLLING)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(page, Page::IDC_KEY_LOCK)->isChecked());
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LOG_STEL_ALL));
    // Rolling, temperature logged, 30 s, 64 KB: 61440 / 4 x 30 s = 5 days 8 hours.
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_EST_DAYS)->text(), "5");
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_EST_HOURS)->text(), "8");
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_EST_MINUTES)->text(), "0");
    Control<QCheckBox>(page, Page::IDC_LOG_TEMPERATURE)->click();
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_EST_DAYS)->text(), "10");
    EXPECT_EQ(Control<QLabel>(page, Page::IDC_EST_HOURS)->text(), "16");

    view->resize(900, 640);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_main_typeb.png")));

    Control<QRadioButton>(page, Page::IDC_STOP)->click();
    Control<QCheckBox>(page, Page::IDC_KEY_LOCK)->click();
    Control<QComboBox>(page, Page::IDC_INTERVAL)->setCurrentIndex(8);
    Control<QComboBox>(page, Page::IDC_BACKLIGHT)->setCurrentIndex(0);
    Control<QComboBox>(page, Page::IDC_WATCHDOG)->setCurrentIndex(9);
    Control<QComboBox>(page, Page::IDC_WATCHDOG_OP)->setCurrentIndex(3);
    Control<QRadioButton>(page, Page::IDC_CELSIUS)->click();
    ASSERT_TRUE(Leave());
    EXPECT_EQ(doc.GetImageByte(30), 0x80 | 0x02);
    EXPECT_EQ(doc.GetImageByte(36), 120);
    EXPECT_EQ(doc.GetImageByte(38), 0);
    EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), 1800);
    EXPECT_EQ(doc.GetImageByte(202), 0x81 | (5 << 2));
    EXPECT_EQ(doc.GetImageByte(204), 0x00);
}

TEST_F(MainPageTest, StoredValuesOutsideTheLists)
{
    // Backlight 45 s and watchdog 25 s are shown as read and stored as they were; a temperature code
    // of 9 selects no radio and is written back as read; 1 second shows "1 second" with "2 seconds"
    // listed too.
    Page* page = Open(Unit(131).u8(38, 45).u8(36, 25).u8(202, 9 << 2).u16(40, 1).image());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_BACKLIGHT)->currentText(), "45 seconds (as read)");
    EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG)->currentText(), "25 seconds (as read)");
    auto* list = Control<CCtrlDropCombo>(page, Page::IDC_INTERVAL);
    EXPECT_EQ(list->currentText(), "1 second");
    EXPECT_EQ(list->count(), 11);
    EXPECT_FALSE(Control<QRadioButton>(page, Page::IDC_CELSIUS)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(page, Page::IDC_FAHRENHEIT)->isChecked());
    // Opened without Ctrl the short entries go and the choice falls back to the first entry.
    list->OnDropDown(false);
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->currentIndex(), 0);
    list->OnDropDown(true);
    EXPECT_EQ(list->count(), 11);
    list->setCurrentIndex(10);
    ASSERT_TRUE(Leave());
    EXPECT_EQ(doc.GetImageByte(38), 45);
    EXPECT_EQ(doc.GetImageByte(36), 25);
    EXPECT_EQ(doc.GetImageByte(202), 9 << 2);
    EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), 2);
}

TEST_F(MainPageTest, MinutesAndSecondsOfDeviceCode128)
{
    Page* page = Open(Unit(128).image());
    ASSERT_NE(page, nullptr);
    auto* minutes = Control<QLineEdit>(page, Page::IDC_MINUTES);
    auto* seconds = Control<QLineEdit>(page, Page::IDC_SECONDS);
    EXPECT_EQ(minutes->text(), "2");
    EXPECT_EQ(seconds->text(), "5");
    minutes->setText("1092");
    seconds->setText("16");
    EXPECT_FALSE(Leave());
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_EQ(prompt.calls().back().kind, "stop");
    EXPECT_EQ(prompt.calls().back().text, "Logging interval must be 65535 seconds or less");
    EXPECT_EQ(view->Sheet()->GetActivePage(), page);
    EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), 125);
    seconds->setText("15");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), 65535);
}

TEST_F(MainPageTest, AnIntervalOfNoTimeIsRefusedOnDeviceCode128)
{
    // Both boxes empty, or zero in both: the unit would be told to log every 0 seconds. The page says
    // so, stays, and the stored interval is kept; one second in either box passes.
    struct Case
    {
        const char* minutes;
        const char* seconds;
        int stored; // -1: refused
    };
    for (const Case c : {Case{"", "", -1}, Case{"0", "0", -1}, Case{"", "0", -1}, Case{"00", "", -1},
                         Case{"", "1", 1}, Case{"1", "", 60}}) {
        prompt.clear();
        Page* page = Open(Unit(128).image());
        ASSERT_NE(page, nullptr);
        Control<QLineEdit>(page, Page::IDC_MINUTES)->setText(QString::fromLatin1(c.minutes));
        Control<QLineEdit>(page, Page::IDC_SECONDS)->setText(QString::fromLatin1(c.seconds));
        if (c.stored < 0) {
            EXPECT_FALSE(Leave()) << c.minutes << ":" << c.seconds;
            ASSERT_FALSE(prompt.calls().empty()) << c.minutes << ":" << c.seconds;
            EXPECT_EQ(prompt.calls().back().kind, "stop");
            EXPECT_EQ(prompt.calls().back().text, "Logging interval must be higher than 0");
            EXPECT_EQ(view->Sheet()->GetActivePage(), page);
            EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), 125);
        } else {
            EXPECT_TRUE(Leave()) << c.minutes << ":" << c.seconds;
            EXPECT_EQ(doc.GetImageByte(40) | (doc.GetImageByte(41) << 8), c.stored);
        }
    }
}

TEST_F(MainPageTest, ASiteTextTypedIsTheSiteTextStoredWhateverItsLetters)
{
    // The unit keeps 64 bytes of UTF-8; a letter outside ASCII takes two or three. Typed to the edit's
    // limit, the text the user sees is the text written, not one cut short behind the user's back.
    struct Case
    {
        QString typed;
    };
    const QString ascii60 = QString(60, QLatin1Char('A'));
    for (const Case& c : {Case{ascii60 + QStringLiteral("BCDEFGH")},
                          Case{QStringLiteral("Zürich Süd – Ölraffinerie ") + ascii60},
                          Case{QString(70, QChar(0x00E9))}, Case{QString(30, QChar(0x20AC))}}) {
        Page* page = Open(Unit(128).image());
        ASSERT_NE(page, nullptr);
        auto* site = Control<QLineEdit>(page, Page::IDC_SITE);
        site->clear();
        for (const QChar ch : c.typed) // one key at a time, through the edit's checks
            site->insert(QString(ch));
        const QString shown = site->text();
        EXPECT_LE(shown.toUtf8().size(), 64) << shown.toStdString();
        EXPECT_TRUE(c.typed.startsWith(shown)) << shown.toStdString();
        ASSERT_TRUE(Leave());
        EXPECT_EQ(doc.GetUserText().toStdString(), shown.toStdString());
    }
}

TEST_F(MainPageTest, BatteryVoltsOnTypeDUnitsAndMethanometers)
{
    for (const auto& [type, sensor] : {std::pair{3, 3}, std::pair{2, 25}}) {
        Page* page = Open(Unit(131).u8(300, std::uint8_t(sensor)).image(), type);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->IsControlShown(Page::IDC_TEMPERATURE_GROUP));
        EXPECT_FALSE(page->IsControlShown(Page::IDC_LOG_STEL_ALL));
        EXPECT_EQ(Control<QCheckBox>(page, Page::IDC_LOG_TEMPERATURE)->text(), "Log Battery Volts");
        EXPECT_EQ(Control<QComboBox>(page, Page::IDC_WATCHDOG_OP)->itemText(0), "White LEDs - Short Beep");
        view.reset();
    }
}

// The program font at its largest size: every list on the page shows its chosen item whole, though
// the lists are filled after the page is laid out.
TEST_F(MainPageTest, ListsShowTheirItemWholeInTheLargestProgramFont)
{
    class FontHost : public RecordingConfigHost
    {
    public:
        void ApplyLanguageFont(QWidget* window) override
        {
            QFont font;
            font.setPixelSize(28);
            window->setFont(font);
        }
    };
    FontHost bigHost;
    bigHost.comms = &comms;
    view = std::make_unique<CConfig>(&doc, &bigHost);
    view->OnInitialUpdate();
    view->resize(1600, 1000);
    view->show();
    comms.Connect(2);
    view->SetReadFromUnit(true);
    view->StartRetrieve();
    comms.Finish(Unit(0x02).image());
    auto* page = qobject_cast<Page*>(view->Sheet()->MainPage());
    ASSERT_NE(page, nullptr);
    view->Sheet()->SetActivePage(page);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    int checked = 0;
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
        if (!list->isVisibleTo(page) || list->currentText().isEmpty())
            continue;
        SCOPED_TRACE(list->currentText().toStdString());
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QRect field =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), field.width());
        ++checked;
    }
    EXPECT_GE(checked, 1);
}
