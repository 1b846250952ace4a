// The set-time dialog against a recording comms object: the clock read at opening, setting the entered
// or the computer's time, answers, failures and refusals; a picture of the dialog for review.

#include <vector>

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include "comms/CommsBase.h"
#include "controls/ControlId.h"
#include "params/SetTime.h"
#include "params/SetTimeHost.h"
#include "platform/Profile.h"
#include "platform/RegisteredMessage.h"
#include "platform/ScriptedPrompt.h"
#include "tables/AppMessages.h"

namespace {

class ClockComms : public CCommsBase
{
public:
    bool accept = true;
    int reads = 0;
    std::vector<OleDateTime> sets;
    boost::shared_ptr<OleDateTime> target;

    bool ReadClock(QObject*, const boost::shared_ptr<OleDateTime>& date) override
    {
        ++reads;
        target = date;
        return accept;
    }
    bool SetClock(QObject*, const OleDateTime& date) override
    {
        sets.push_back(date);
        return accept;
    }
};

class Host : public SetTimeHost
{
public:
    ClockComms comms;
    OleDateTime now{2024, 3, 3, 14, 5, 9};
    int helpTopic = 0;
    std::vector<int> operations;
    std::vector<QString> closingMessages;

    CCommsBase* Comms() override { return &comms; }
    void SetHelpTopic(int topic) override { helpTopic = topic; }
    void SetCommsOperation(int operation) override { operations.push_back(operation); }
    OleDateTime Now() override { return now; }
    void ShowSelfClosingMessage(QWidget*, const QString& text) override { closingMessages.push_back(text); }
};

QString Shown(const CSetTime& dlg)
{
    const auto* date = FindControlAs<QDateEdit>(&dlg, CSetTime::IDC_DATE);
    const auto* time = FindControlAs<QTimeEdit>(&dlg, CSetTime::IDC_TIME);
    return date->date().toString(Qt::ISODate) + QLatin1Char(' ') + time->time().toString(Qt::ISODate);
}

void Answer(CSetTime& dlg, std::uint32_t message)
{
    PostRegisteredMessage(&dlg, message);
    QCoreApplication::sendPostedEvents(&dlg);
}

bool ButtonsEnabled(const CSetTime& dlg)
{
    return FindControl(&dlg, CSetTime::IDC_SET)->isEnabled() &&
           FindControl(&dlg, CSetTime::IDC_PC_TIME)->isEnabled();
}

void Click(CSetTime& dlg, int id)
{
    FindControlAs<QPushButton>(&dlg, id)->click();
}

class SetTimeTest : public ::testing::Test
{
protected:
    void TearDown() override { Profile::WriteInt("Miscellaneous", "Language Number", 0); }
    Host host;
    ScriptedPrompt prompt;
};

} // namespace

TEST_F(SetTimeTest, OpeningReadsTheUnitsClockIntoThePickers)
{
    CSetTime dlg(host);
    EXPECT_EQ(host.comms.reads, 1);
    EXPECT_EQ(host.operations, std::vector<int>{2});
    EXPECT_EQ(host.helpTopic, 22);
    EXPECT_EQ(dlg.GetRequest(), CSetTime::Request::Reading);
    EXPECT_EQ(Shown(dlg), "2024-03-03 14:05:09"); // the computer's time until the answer
    EXPECT_FALSE(ButtonsEnabled(dlg));
    *host.comms.target = OleDateTime(2023, 11, 30, 8, 1, 2);
    Answer(dlg, msg::CommsFinished);
    EXPECT_EQ(Shown(dlg), "2023-11-30 08:01:02");
    EXPECT_TRUE(ButtonsEnabled(dlg));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(SetTimeTest, AnInvalidUnitClockShowsTheStandInDate)
{
    CSetTime dlg(host);
    *host.comms.target = OleDateTime::invalid();
    Answer(dlg, msg::CommsFinished);
    EXPECT_EQ(Shown(dlg), "2222-01-01 00:00:00");
}

TEST_F(SetTimeTest, AFailedOrRefusedReadShowsNothing)
{
    {
        CSetTime dlg(host);
        Answer(dlg, msg::CommsFailed);
        EXPECT_EQ(Shown(dlg), "2024-03-03 14:05:09");
        EXPECT_TRUE(ButtonsEnabled(dlg));
    }
    host.comms.accept = false;
    CSetTime refused(host);
    EXPECT_EQ(refused.GetRequest(), CSetTime::Request::None);
    EXPECT_TRUE(ButtonsEnabled(refused));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(SetTimeTest, ThePcTimeButtonSetsTheUnitAndClosesOnSuccess)
{
    CSetTime dlg(host);
    Answer(dlg, msg::CommsFailed); // no unit clock: the pickers keep an older time
    host.now = OleDateTime(2024, 3, 3, 14, 5, 9);
    Click(dlg, CSetTime::IDC_PC_TIME);
    ASSERT_EQ(host.comms.sets.size(), 1u);
    EXPECT_EQ(host.comms.sets[0].format("%Y-%m-%d %H:%M:%S"), "2024-03-03 14:05:09");
    EXPECT_EQ(host.operations.back(), 1);
    EXPECT_FALSE(ButtonsEnabled(dlg));
    Answer(dlg, msg::CommsFinished);
    EXPECT_EQ(host.closingMessages, std::vector<QString>{"Time Set Successfully"});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(SetTimeTest, TheEnteredDateAndTimeAreSentAsOne)
{
    CSetTime dlg(host);
    Answer(dlg, msg::CommsFailed);
    FindControlAs<QDateEdit>(&dlg, CSetTime::IDC_DATE)->setDate(QDate(2024, 2, 29));
    FindControlAs<QTimeEdit>(&dlg, CSetTime::IDC_TIME)->setTime(QTime(23, 59, 59));
    Click(dlg, CSetTime::IDC_SET);
    ASSERT_EQ(host.comms.sets.size(), 1u);
    EXPECT_EQ(host.comms.sets[0].format("%Y-%m-%d %H:%M:%S"), "2024-02-29 23:59:59");
}

TEST_F(SetTimeTest, AFailedOrRefusedSetIsReportedAndTheDialogStays)
{
    CSetTime dlg(host);
    Answer(dlg, msg::CommsFinished);
    Click(dlg, CSetTime::IDC_SET);
    Answer(dlg, msg::CommsFailed);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "***Error*** Time Not Set");
    EXPECT_TRUE(ButtonsEnabled(dlg));
    EXPECT_TRUE(host.closingMessages.empty());

    // Refused by the comms object (no unit, a year the unit does not take): the same message at once.
    host.comms.accept = false;
    Click(dlg, CSetTime::IDC_PC_TIME);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text, "***Error*** Time Not Set");
    EXPECT_TRUE(ButtonsEnabled(dlg));
    EXPECT_EQ(dlg.GetRequest(), CSetTime::Request::None);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(SetTimeTest, LanguageOneReadsGetPcTimeAndStillSetsTheUnit)
{
    Profile::WriteInt("Miscellaneous", "Language Number", 1);
    CSetTime dlg(host);
    auto* button = FindControlAs<QPushButton>(&dlg, CSetTime::IDC_PC_TIME);
    EXPECT_EQ(button->text(), "Get PC Time");
    Answer(dlg, msg::CommsFinished);
    button->click();
    EXPECT_EQ(host.comms.sets.size(), 1u);
}

TEST_F(SetTimeTest, PictureForReview)
{
    CSetTime dlg(host);
    *host.comms.target = OleDateTime(2024, 5, 6, 7, 8, 9);
    Answer(dlg, msg::CommsFinished);
    dlg.adjustSize();
    dlg.show();
    QCoreApplication::processEvents();
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        dlg.grab().save(QDir(dir).filePath("SetTime.png"));
    EXPECT_GT(dlg.width(), 0);
}
