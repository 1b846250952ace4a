// The communications page: link type, port lists, OK's rebuild/reopen/redock, Auto Detect and the
// connection log.
#include "tests/app/prefs/PrefsTestSupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "app/prefs/PrefsComms.h"
#include "app/prefs/PrefsMisc.h"

namespace {

class PrefsCommsTest : public PrefsFixture
{
protected:
    std::unique_ptr<CPrefsSheet> ShowComms()
    {
        auto sheet = OpenSheet();
        EXPECT_TRUE(sheet->SetActivePage(CPrefsSheet::kCommsPage));
        page = sheet->CommsPage();
        return sheet;
    }
    QComboBox* TypeAList() { return Control<QComboBox>(page, 1566); }
    QComboBox* K7List() { return Control<QComboBox>(page, 1567); }
    QRadioButton* Radio(int id) { return Control<QRadioButton>(page, id); }

    CPrefsComms* page = nullptr;
};

} // namespace

TEST_F(PrefsCommsTest, StoredLinkTypeTicksItsButton)
{
    const struct
    {
        int stored;
        bool typeA, k7;
    } cases[] = {{1, true, false}, {2, false, true}, {3, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        Profile::WriteInt("Communications", "Quorel Type", c.stored);
        host.createdComms.clear();
        auto sheet = ShowComms();
        EXPECT_EQ(Radio(1328)->isChecked(), c.typeA) << c.stored;
        EXPECT_EQ(Radio(1327)->isChecked(), c.k7) << c.stored;
        // OK without changes keeps the link type and does not rebuild the comms object.
        ASSERT_TRUE(sheet->PressOk());
        EXPECT_EQ(Profile::GetInt("Communications", "Quorel Type", -1), c.stored) << c.stored;
        EXPECT_TRUE(host.createdComms.empty()) << c.stored;
    }
}

TEST_F(PrefsCommsTest, PortListsSortAsTextAndShowStoredPorts)
{
    host.presentPorts = {2, 10};
    Profile::WriteInt("Communications", "TypeA COM: Port", 7);
    Profile::WriteInt("Communications", "Win95 COM: Port", 2);
    auto sheet = ShowComms();
    EXPECT_EQ(Items(TypeAList()), (QStringList{"COM10", "COM2"}));
    EXPECT_EQ(Items(K7List()), (QStringList{"COM10", "COM2"}));
    EXPECT_EQ(TypeAList()->currentText(), "COM7"); // absent from the list, shown all the same
    EXPECT_EQ(K7List()->currentText(), "COM2");
    EXPECT_EQ(Control<QLabel>(page, 1324)->text(), "Communication Port");
    EXPECT_EQ(Control<QLabel>(page, 1276)->text(), "Virtual Communication Port");
    // This desktop is of the newer family: the K7 list is shown greyed.
    EXPECT_FALSE(K7List()->isEnabled());
    EXPECT_FALSE(Control<QLabel>(page, 1276)->isEnabled());
    EXPECT_FALSE(Control<QGroupBox>(page, 1321)->isHidden());
}

TEST_F(PrefsCommsTest, EastAsianInterfaceHidesTheK7Group)
{
    for (int language : {1, 4, 5}) {
        Profile::WriteInt("Miscellaneous", "Language Number", language);
        auto sheet = ShowComms();
        EXPECT_TRUE(Control<QGroupBox>(page, 1321)->isHidden()) << language;
        EXPECT_TRUE(K7List()->isHidden()) << language;
    }
}

TEST_F(PrefsCommsTest, TypedPortIsStoredAndReopened)
{
    Profile::WriteInt("Communications", "Quorel Type", 1);
    for (const char* typed : {"COM12", "12"}) {
        host.reopenedPorts.clear();
        Profile::WriteInt("Communications", "TypeA COM: Port", 1);
        auto sheet = ShowComms();
        TypeAList()->setEditText(QString::fromLatin1(typed));
        ASSERT_TRUE(sheet->PressOk());
        EXPECT_EQ(Profile::GetInt("Communications", "TypeA COM: Port", -1), 12) << typed;
        EXPECT_EQ(host.reopenedPorts, (std::vector<int>{12})) << typed;
    }
    // No digits: port 0 is stored as typed.
    auto sheet = ShowComms();
    TypeAList()->setEditText("none");
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "TypeA COM: Port", -1), 0);
}

TEST_F(PrefsCommsTest, ChangedLinkRebuildsCommsAndPositionRedocks)
{
    auto sheet = ShowComms(); // fresh: K7 link (2), top
    Radio(1328)->setChecked(true);
    Radio(1095)->setChecked(true);
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "Quorel Type", -1), 1);
    EXPECT_EQ(host.createdComms, (std::vector<int>{1}));
    EXPECT_EQ(Profile::GetInt("Communications", "Link Position", -1), 1);
    EXPECT_EQ(host.redocks, (std::vector<int>{1}));
    EXPECT_TRUE(host.reopenedPorts.empty()); // the rebuilt comms object opens its own port
}

TEST_F(PrefsCommsTest, K7PortChangeReopensOnTheK7Link)
{
    host.presentPorts = {3, 5};
    auto sheet = ShowComms();
    K7List()->setCurrentText("COM3");
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "Win95 COM: Port", -1), 3);
    EXPECT_EQ(host.reopenedPorts, (std::vector<int>{3}));
}

TEST_F(PrefsCommsTest, AutoDetect)
{
    // A unit already connected: refused before anything else.
    host.unitConnected = true;
    auto sheet = ShowComms();
    page->OnAutoDetect();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].kind, "warning");
    EXPECT_EQ(prompt.calls()[0].text, "Unit already connected");
    EXPECT_TRUE(host.createdComms.empty());
    EXPECT_EQ(host.waits, 0);

    // Found on COM4: the serial link is built at once, the port shown; OK then does not reopen it.
    host.unitConnected = false;
    host.foundPort = 4;
    prompt.clear();
    page->OnAutoDetect();
    EXPECT_EQ(Profile::GetInt("Communications", "Quorel Type", -1), 1);
    EXPECT_EQ(host.createdComms, (std::vector<int>{1}));
    EXPECT_EQ(host.waits, 1);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Please place Quorel unit into IrDC mode");
    EXPECT_EQ(TypeAList()->currentText(), "COM4");
    EXPECT_TRUE(Radio(1328)->isChecked());
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "TypeA COM: Port", -1), 4);
    EXPECT_TRUE(host.reopenedPorts.empty());
    EXPECT_EQ(host.createdComms.size(), 1u);
}

TEST_F(PrefsCommsTest, AutoDetectBuildsTheSerialLinkEvenWhenItsButtonWasTickedFirst)
{
    // The infrared link is in use; ticking the serial button alone changes nothing yet, so Auto
    // Detect must still build the serial comms object before it searches the ports.
    Profile::WriteInt("Communications", "Quorel Type", 2);
    host.foundPort = 4;
    auto sheet = ShowComms();
    Radio(1328)->setChecked(true);
    page->OnAutoDetect();
    EXPECT_EQ(Profile::GetInt("Communications", "Quorel Type", -1), 1);
    EXPECT_EQ(host.createdComms, (std::vector<int>{1}));
    EXPECT_EQ(TypeAList()->currentText(), "COM4");
}

TEST_F(PrefsCommsTest, AutoDetectStopsWhenUnitConnectsDuringTheWait)
{
    host.connectedAfterWait = true;
    host.foundPort = 4;
    auto sheet = ShowComms();
    page->OnAutoDetect();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].kind, "stop");
    EXPECT_EQ(TypeAList()->currentText(), "COM1");
}

TEST_F(PrefsCommsTest, TickingConnectionLogAsksAndRestarts)
{
    Profile::WriteInt("Miscellaneous", "Message Display Time", 5);
    auto sheet = ShowComms();
    Control<QLineEdit>(sheet->MiscPage(), 1415)->setText("8"); // dropped by the restart
    prompt.queueAnswer(Prompt::Answer::Yes);
    Control<QCheckBox>(page, 1576)->click();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              "This option will restart your program and create a connection log for connection debugging "
              "purposes.\r\nDo you wish to continue?");
    EXPECT_EQ(Profile::GetInt("Communications", "Connection log", -1), 1);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Miscellaneous Restart", 0), 1);
    EXPECT_TRUE(host.restart);
    EXPECT_TRUE(sheet->IsEndedForRestart());
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Message Display Time", -1), 5);
    EXPECT_FALSE(Profile::Contains("Communications", "TypeA COM: Port"));
}

TEST_F(PrefsCommsTest, ConnectionLogAnsweredNoIsStoredByOkAndUntickingAsksNothing)
{
    auto sheet = ShowComms();
    auto* box = Control<QCheckBox>(page, 1576);
    box->click(); // answered No (the default)
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(Profile::Contains("Communications", "Connection log"));
    EXPECT_FALSE(host.restart);
    box->click(); // unticking: written at once, no question
    EXPECT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(Profile::GetInt("Communications", "Connection log", -1), 0);
    box->click();
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "Connection log", -1), 1);
    EXPECT_FALSE(host.restart);
}
