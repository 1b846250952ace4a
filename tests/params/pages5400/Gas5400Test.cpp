// The 5400 gas-channel page: the sensor's range text, a visit that types nothing (single and dual
// range), edited levels in either range, the alarm rules with their messages and focus, the rows
// shown and their order, the logging options and the service-mode calibration levels.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigGas5400.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigGas5400;

namespace {

struct Channel
{
    bool low = false, stel = false, dual = false;
    std::vector<int> mandatory; // CH_CONFIG flag bits 9, 10, 11
    std::array<std::int32_t, 10> levels{200, 150, 0, 0, 0, 0, 500, 0, 0, 0};
};

class Gas5400Test : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    // Channel 0 of a two-channel unit: tenths, overflow 100.0 PPM (dual range: then to 500 PPM in
    // units above a switch level of 100.0); the unit logs and displays all STEL/TWA.
    void Load(const Channel& c, bool logging = true)
    {
        doc.SetInstrumentType(6);
        ASSERT_EQ(doc.LoadImage(ParamFixtures::Q5400Container(2), true), ImageLoad::Loaded);
        auto& blocks = doc.Q5400Blocks();
        blocks.link.featureFlags[QR5400SourceLinkBlock::kLelSelection] = false;
        blocks.user.loggingFlags[QR5400UserSettingsBlock::kLogEnabled] = logging;
        blocks.user.loggingFlags[QR5400UserSettingsBlock::kLogAllStelTwa] = true;
        blocks.user.displayFlags[QR5400UserSettingsBlock::kDisplayAllStelTwa] = true;
        QR5400ChCfgBlock& cfg = blocks.chConfig[0];
        cfg.channelText = QStringLiteral("CO");
        cfg.sensorFlags = {};
        cfg.sensorFlags[QR5400ChCfgBlock::kChannelPresent] = true;
        cfg.sensorFlags[QR5400ChCfgBlock::kLowAlarms] = c.low;
        cfg.sensorFlags[QR5400ChCfgBlock::kStelTwa] = c.stel;
        cfg.sensorFlags[QR5400ChCfgBlock::kDualRange] = c.dual;
        for (int bit : c.mandatory)
            cfg.sensorFlags[std::size_t(bit)] = true;
        cfg.sensorFlags3 = {};
        cfg.firstRangePlaces = 1;
        cfg.secondRangePlaces = 0;
        cfg.secondRangeDivisor = 10;
        cfg.rangeSwitchLevel = 1000;
        cfg.upperRange = c.dual ? 5000 : 1000;
        cfg.unitsCode = 0;
        cfg.sensorCode = 2;
        blocks.chConfig[1].sensorFlags[QR5400ChCfgBlock::kChannelPresent] = false;
        QR5400UserChSettingsBlock& user = blocks.chUser[0];
        std::int32_t* levels[] = {&user.highLatchingAlarm,    &user.highNonLatchingAlarm,
                                  &user.lowLatchingAlarm,     &user.lowNonLatchingAlarm,
                                  &user.stelLatchingAlarm,    &user.twaLatchingAlarm,
                                  &user.calibrationLevel,     &user.secondCalibrationLevel,
                                  &user.authCalibrationLevel, &user.secondAuthCalibrationLevel};
        for (int i = 0; i < 10; ++i)
            *levels[i] = c.levels[std::size_t(i)];
        user.loggedValue = 3;
        user.stelPeriod = 1;
        user.logChannel = true;
        doc.BuildQR5400Container(stored);
        ASSERT_EQ(doc.LoadImage(stored, true), ImageLoad::Loaded);
        sheet.SetDeviceType(6);
    }
    Page* Open()
    {
        sheet.BuildPages(&doc);
        if (sheet.GasPages().empty())
            return nullptr;
        auto* page = qobject_cast<Page*>(sheet.GasPages().front());
        sheet.resize(900, 620);
        sheet.show();
        sheet.SetActivePage(page);
        QCoreApplication::processEvents();
        return page;
    }
    bool Leave() { return sheet.SetActivePage(sheet.ManufacturePage()); }
    QByteArray Container()
    {
        QByteArray out;
        doc.BuildQR5400Container(out);
        return out;
    }
    QLineEdit* Edit(Page* page, int level)
    {
        return FindControlAs<QLineEdit>(page, Page::kLevelIds[std::size_t(level)]);
    }
    QCheckBox* Enable(Page* page, int row)
    {
        return FindControlAs<QCheckBox>(page, Page::kEnableIds[std::size_t(row)]);
    }
    QStringList Texts() const
    {
        return prompt.texts();
    }

    ScriptedPrompt prompt;
    RecordingConfigHost host;
    QObject view;
    CConfigDoc doc;
    QByteArray stored;
    CConfigSheet sheet{QStringLiteral("Quorel Configuration"), nullptr, &host, &view};
};

} // namespace

TEST(Gas5400Rules, RangeTextUnitsAndDualRangeLevels)
{
    QR5400ChCfgBlock channel;
    channel.firstRangePlaces = 1;
    channel.secondRangePlaces = 0;
    channel.rangeSwitchLevel = 1000;
    channel.secondRangeDivisor = 10;
    channel.upperRange = 5000;
    channel.unitsCode = 0;
    EXPECT_EQ(Page::RangeText(channel), "0.0PPM - 500.0PPM");
    channel.sensorFlags[QR5400ChCfgBlock::kDualRange] = true;
    EXPECT_EQ(Page::RangeText(channel), "0.0PPM - 100.0PPM, 100PPM - 500PPM");
    EXPECT_EQ(Page::UnitsText(4), "%RH");
    EXPECT_EQ(Page::UnitsText(5), "");
    EXPECT_EQ(Page::UnitsText(9), "");

    // An edited text: first range up to the switch level, above it read as the second range shows it.
    struct Case
    {
        const char* text;
        std::int32_t raw;
    };
    for (const Case c :
         {Case{"50.5", 505}, Case{"100.0", 1000}, Case{"250", 2500}, Case{"150.6", 1510}, Case{"abc", 0}})
        EXPECT_EQ(Page::LevelFromEdit(channel, QString::fromLatin1(c.text)), c.raw) << c.text;
    channel.sensorFlags[QR5400ChCfgBlock::kDualRange] = false;
    EXPECT_EQ(Page::LevelFromEdit(channel, "150.6"), 1506);
}

TEST_F(Gas5400Test, AVisitThatTypesNothingLeavesTheBlocks)
{
    Channel single;
    single.low = single.stel = true;
    single.levels = {999, 40, 37, 12, 45, 9, 501, 77, 88, 99}; // the high alarms above the low ones
    Channel dual = single;
    dual.dual = true;
    // Raw values above the switch level that the second range shows rounded down (3005 shows "300").
    dual.levels = {3005, 1001, 37, 12, 4999, 1234, 2001, 7, 1003, 4321};
    for (const Channel& c : {single, dual}) {
        Load(c);
        Page* page = Open();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(prompt.calls().empty()) << Texts().join(',').toStdString();
        ASSERT_TRUE(Leave());
        EXPECT_EQ(Container(), stored) << c.dual;
    }
    EXPECT_EQ(
        FindControlAs<QLabel>(qobject_cast<Page*>(sheet.GasPages().front()), Page::IDC_SENSOR_RANGE)->text(),
        "0.0PPM - 100.0PPM, 100PPM - 500PPM");
}

TEST_F(Gas5400Test, EditedLevelsAndOptionsAreWritten)
{
    Channel c;
    c.dual = true;
    c.stel = true;
    c.levels = {3005, 150, 0, 0, 400, 300, 500, 0, 0, 0};
    Load(c);
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Edit(page, 0)->text(), "300");
    EXPECT_EQ(Edit(page, 1)->text(), "15.0");
    Edit(page, 0)->setText("150.6"); // above the switch level: as the second range shows it
    Edit(page, 1)->setText("99.95");
    Enable(page, 5)->click(); // TWA off
    FindControlAs<QComboBox>(page, Page::IDC_STEL_PERIOD)->setCurrentIndex(2);
    FindControlAs<QRadioButton>(page, Page::IDC_PEAK_LOW)->click();
    FindControlAs<QCheckBox>(page, Page::IDC_LOG_CHANNEL)->click();
    ASSERT_TRUE(Leave());
    const QR5400UserChSettingsBlock& user = doc.Q5400Blocks().chUser[0];
    EXPECT_EQ(user.highLatchingAlarm, 1510);
    EXPECT_EQ(user.highNonLatchingAlarm, 1000); // 99.95 rounds to 100.0 in the first range
    EXPECT_EQ(user.stelLatchingAlarm, 400);
    EXPECT_EQ(user.twaLatchingAlarm, 0);
    EXPECT_EQ(user.stelPeriod, 2);
    EXPECT_EQ(user.loggedValue, 2);
    EXPECT_FALSE(user.logChannel);
    EXPECT_EQ(user.calibrationLevel, 500);
}

TEST_F(Gas5400Test, AlarmRulesMessagesAndFocus)
{
    // A mandatory latching high alarm stored as 0: the message comes on activation.
    Channel c;
    c.mandatory = {QR5400ChCfgBlock::kHighLatchingRequired};
    c.levels[0] = 0;
    Load(c);
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Texts(), QStringList{"Latching High Alarm must be set!!!"});
    EXPECT_TRUE(Enable(page, 0)->isChecked());
    EXPECT_TRUE(Edit(page, 0)->isEnabled());
    EXPECT_EQ(Edit(page, 0)->selectedText(), Edit(page, 0)->text());
    // Still 0 when leaving: refused again.
    prompt.clear();
    EXPECT_FALSE(Leave());
    EXPECT_EQ(Texts(), QStringList{"Latching High Alarm must be set!!!"});
    EXPECT_EQ(sheet.GetActivePage(), page);

    // The overflow limit 100.0: equal refused, just below accepted; the non-latching level after.
    struct Case
    {
        int level;
        const char* text;
        const char* message; // null: accepted
    };
    for (const Case k :
         {Case{0, "100.0",
               "Latching High Alarm must be below the sensor overflow value and greater than 0!!!"},
          Case{0, "-1", "Latching High Alarm must be below the sensor overflow value and greater than 0!!!"},
          Case{0, "99.9", nullptr},
          Case{1, "100.5",
               "Non Latching High Alarm must be below the sensor overflow value and greater than 0!!!"}}) {
        Channel plain;
        Load(plain);
        page = Open();
        prompt.clear();
        Edit(page, k.level)->setText(QString::fromLatin1(k.text));
        if (k.level == 1)
            Enable(page, 1)->setChecked(false); // a level that is not 0 keeps the alarm on
        EXPECT_EQ(Leave(), k.message == nullptr) << k.text;
        EXPECT_EQ(Texts(), k.message ? QStringList{QString::fromLatin1(k.message)} : QStringList()) << k.text;
        if (k.message) {
            EXPECT_TRUE(Enable(page, k.level)->isChecked());
            EXPECT_EQ(QApplication::focusWidget(), Edit(page, k.level)) << k.text;
        }
    }

    // Mandatory low, STEL and TWA latching alarms, in that order; an alarm's box cleared runs the check.
    Channel all;
    all.low = all.stel = true;
    all.mandatory = {QR5400ChCfgBlock::kLowLatchingRequired, QR5400ChCfgBlock::kStelTwaLatchingRequired};
    all.levels = {200, 150, 30, 20, 0, 0, 500, 0, 0, 0};
    Load(all);
    prompt.clear();
    page = Open();
    EXPECT_EQ(Texts(), QStringList{"STEL Latching Alarm must be set!!!"});
    Edit(page, 4)->setText("40");
    prompt.clear();
    EXPECT_FALSE(Leave());
    EXPECT_EQ(Texts(), QStringList{"TWA Latching Alarm must be set!!!"});
    Edit(page, 5)->setText("10");
    prompt.clear();
    Enable(page, 2)->click(); // cleared: the rule sets it again
    EXPECT_EQ(Texts(), QStringList{"Low Latching Alarm must be set!!!"});
    EXPECT_TRUE(Enable(page, 2)->isChecked());
    prompt.clear();
    EXPECT_TRUE(Leave());
    EXPECT_EQ(doc.Q5400Blocks().chUser[0].stelLatchingAlarm, 400);
    EXPECT_EQ(doc.Q5400Blocks().chUser[0].twaLatchingAlarm, 100);
}

// A set high alarm below a set low alarm is refused on leaving, naming the two with the high one in
// front and the blocks as they were; equal levels pass, and an alarm that is off (its box cleared) is
// not compared. A stored pair in that order still opens, with the message.
TEST_F(Gas5400Test, AHighAlarmBelowALowAlarmIsRefused)
{
    struct Case
    {
        std::array<const char*, 4> texts; // high latching, high non-latching, low latching, low non-latching
        bool lowLatchingOn;
        const char* message; // null: accepted
        int row;
    };
    const Case cases[] = {
        {{"20.0", "15.0", "30.0", "2.0"}, true,
         "The High Non-Latching Alarm (15.0) is below the Low Latching Alarm (30.0). The High Non-Latching Alarm "
         "must not be below the Low Latching Alarm.",
         1},
        {{"12.0", "15.0", "3.0", "13.0"}, true,
         "The High Latching Alarm (12.0) is below the Low Non-Latching Alarm (13.0). The High Latching Alarm must "
         "not be below the Low Non-Latching Alarm.",
         0},
        {{"20.0", "15.0", "15.0", "2.0"}, true, nullptr, 0},
        {{"20.0", "15.0", "30.0", "2.0"}, false, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.texts[1]) + " / " + k.texts[2]);
        Channel c;
        c.low = true;
        c.levels = {200, 150, 30, 20, 0, 0, 500, 0, 0, 0};
        Load(c);
        Page* page = Open();
        ASSERT_NE(page, nullptr);
        prompt.clear();
        for (int i = 0; i < 4; ++i)
            Edit(page, i)->setText(QString::fromLatin1(k.texts[std::size_t(i)]));
        Enable(page, 2)->setChecked(k.lowLatchingOn);
        EXPECT_EQ(Leave(), k.message == nullptr);
        EXPECT_EQ(Texts(), k.message ? QStringList{QString::fromLatin1(k.message)} : QStringList());
        const QR5400UserChSettingsBlock& user = doc.Q5400Blocks().chUser[0];
        if (k.message) {
            EXPECT_EQ(sheet.GetActivePage(), page);
            EXPECT_EQ(QApplication::focusWidget(), Edit(page, k.row));
            EXPECT_EQ(user.highNonLatchingAlarm, 150);
            EXPECT_EQ(user.lowLatchingAlarm, 30);
        } else {
            EXPECT_EQ(user.lowLatchingAlarm, k.lowLatchingOn ? 150 : 0);
        }
    }

    Channel stored;
    stored.low = true;
    stored.levels = {200, 150, 300, 20, 0, 0, 500, 0, 0, 0};
    Load(stored);
    prompt.clear();
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(sheet.GetActivePage(), page);
    EXPECT_EQ(Edit(page, 2)->text(), "30.0");
    EXPECT_EQ(Texts(), QStringList{"The High Non-Latching Alarm (15.0) is below the Low Latching Alarm (30.0). The "
                                   "High Non-Latching Alarm must not be below the Low Latching Alarm."});
}

// A message box that, while it is open, lets the page's focus changes ask for the check again.
class ReentrantPrompt final : public Prompt
{
public:
    std::function<void()> whileOpen;
    QStringList texts;
    ReentrantPrompt() : m_previous(Prompt::install(this)) {}
    ~ReentrantPrompt() override { Prompt::install(m_previous); }
    void information(const QString& t, const QString&) override
    {
        texts << t;
        if (whileOpen)
            whileOpen();
    }
    void warning(const QString& t, const QString&) override { texts << t; }
    void stop(const QString& t, const QString&) override { texts << t; }
    Answer yesNo(const QString&, const QString&, Icon) override { return Answer::No; }
    Answer yesNoCancel(const QString&, const QString&, Icon) override { return Answer::Cancel; }
    Answer okCancel(const QString&, const QString&, Icon) override { return Answer::Cancel; }
    bool textEntry(const QString&, QString&, const QString&, bool) override { return false; }

private:
    Prompt* m_previous;
};

TEST_F(Gas5400Test, OneAlarmCheckAtATime)
{
    // While the message of one check is open, a second check (of this page or another) answers false
    // at once and shows nothing; once it is closed the next check runs again.
    Channel c;
    Load(c);
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    ReentrantPrompt boxes;
    std::vector<bool> nested;
    boxes.whileOpen = [&] { nested.push_back(page->ValidateAlarms()); };
    Edit(page, 0)->setText("120");
    EXPECT_FALSE(page->ValidateAlarms());
    EXPECT_EQ(nested, std::vector<bool>{false});
    EXPECT_EQ(boxes.texts.size(), 1);
    Edit(page, 0)->setText("12");
    EXPECT_TRUE(page->ValidateAlarms());
}

TEST_F(Gas5400Test, RowsShownAndTheirOrder)
{
    struct Case
    {
        bool low, stel;
        std::vector<int> rows;
    };
    std::map<int, int> rowTop; // row -> top with every row shown
    for (const Case& c : {Case{true, true, {0, 1, 2, 3, 4, 5}}, Case{false, false, {0, 1}},
                          Case{true, false, {0, 1, 2, 3}}, Case{false, true, {0, 1, 4, 5}}}) {
        Channel channel;
        channel.low = c.low;
        channel.stel = c.stel;
        Load(channel);
        Page* page = Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ShownRowsInOrder(), c.rows) << c.low << c.stel;
        // The n-th shown row stands where the n-th row stands when every row is shown.
        for (std::size_t n = 0; n < c.rows.size(); ++n) {
            const int top = Edit(page, c.rows[n])->mapTo(page, QPoint(0, 0)).y();
            if (c.low && c.stel)
                rowTop[int(n)] = top;
            else
                EXPECT_EQ(top, rowTop[int(n)]) << c.low << c.stel << " row " << c.rows[n];
        }
        EXPECT_EQ(page->IsControlShown(Page::IDC_STEL_PERIOD), c.stel);
    }
}

TEST_F(Gas5400Test, LoggingOptionsAndServiceLevels)
{
    // The unit does not log: the options are hidden and written back as stored.
    Channel c;
    Load(c, false);
    Page* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsControlShown(Page::IDC_LOGGING_GROUP));
    EXPECT_FALSE(page->IsControlShown(Page::IDC_AUTH_CAL_LABEL));
    EXPECT_FALSE(page->IsControlShown(1736));
    EXPECT_EQ(FindControlAs<QGroupBox>(page, Page::IDC_ALARM_GROUP)->title(), "Alarm Levels (Units in PPM)");
    ASSERT_TRUE(Leave());
    EXPECT_EQ(Container(), stored);

    // Logging on, the channel not logged: its options are shown but disabled until it is.
    host.serviceFeatures = 1 << 1;
    Load(c);
    doc.Q5400Blocks().chUser[0].logChannel = false;
    doc.Q5400Blocks().chConfig[0].sensorFlags3[QR5400ChCfgBlock::kSecondCalibrationLevel] = true;
    page = Open();
    EXPECT_TRUE(page->IsControlShown(Page::IDC_LOGGING_GROUP));
    EXPECT_FALSE(FindControl(page, Page::IDC_AVERAGE)->isEnabled());
    FindControlAs<QCheckBox>(page, Page::IDC_LOG_CHANNEL)->click();
    EXPECT_TRUE(FindControl(page, Page::IDC_AVERAGE)->isEnabled());
    EXPECT_TRUE(FindControlAs<QRadioButton>(page, Page::IDC_AVERAGE)->isChecked());
    for (int id : {int(Page::IDC_AUTH_CAL_LABEL), 1737, int(Page::IDC_AUTH_CAL2_LABEL), 1738, 1736})
        EXPECT_TRUE(page->IsControlShown(id)) << id;
    EXPECT_EQ(FindControlAs<QLabel>(page, Page::IDC_LOG_ALL)->text(), "On");
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_gas_5400.png")));
}
