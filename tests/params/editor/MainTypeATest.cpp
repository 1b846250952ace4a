// The Type A main page: its rules as tables, and the page over a unit's image: activation, control
// changes, leave, image bytes out; the log-clear question and its answers; a picture for review.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "params/pages/ConfigMainTypeA.h"
#include "params/pages/NotSetDateEdit.h"
#include "params/pages/TypeAMainRules.h"
#include "params/sheet/ConfigSheet.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/params/support/ParamFileBuilder.h"

using Page = CConfigMainTypeA;
namespace R = TypeAMainRules;

TEST(MainTypeARules, DueDateBytes)
{
    struct Case
    {
        QDate date;
        std::array<std::uint8_t, 3> bytes;
    };
    // The year code is the offset from 2007 for every year the unit holds (2016 and later included).
    for (const Case& c : {Case{QDate(2014, 3, 9), {7, 3, 9}}, Case{QDate(2016, 12, 31), {9, 12, 31}},
                          Case{QDate(2007, 1, 1), {0, 1, 1}}, Case{QDate(2098, 6, 1), {91, 6, 1}}}) {
        EXPECT_EQ(R::EncodeDueDate(c.date), c.bytes) << c.date.toString().toStdString();
        EXPECT_EQ(R::DecodeDueDate(c.bytes[0], c.bytes[1], c.bytes[2]), c.date)
            << c.date.toString().toStdString();
    }
    // A date that is not valid writes -1 fields kept to 8 bits.
    EXPECT_EQ(R::EncodeDueDate(QDate()), (std::array<std::uint8_t, 3>{40, 255, 255}));
    EXPECT_FALSE(R::DecodeDueDate(0, 2, 30).isValid());
    EXPECT_FALSE(R::DecodeDueDate(40, 255, 255).isValid());
}

TEST(MainTypeARules, MonthsAndInterval)
{
    EXPECT_EQ(R::AddMonths(QDate(2013, 8, 15), 18), QDate(2015, 2, 15));
    EXPECT_EQ(R::AddMonths(QDate(2013, 12, 1), 1), QDate(2014, 1, 1));
    // A day the new month does not have moves back to that month's last day.
    const struct
    {
        QDate from;
        int months;
        QDate to;
    } shorter[] = {
        {QDate(2013, 1, 31), 1, QDate(2013, 2, 28)},
        {QDate(2012, 1, 31), 1, QDate(2012, 2, 29)},
        {QDate(2027, 5, 31), 6, QDate(2027, 11, 30)},
        {QDate(2026, 8, 31), 18, QDate(2028, 2, 29)},
        {QDate(2026, 12, 31), 24, QDate(2028, 12, 31)},
    };
    for (const auto& c : shorter)
        EXPECT_EQ(R::AddMonths(c.from, c.months), c.to) << c.from.toString().toStdString() << " + " << c.months;
    EXPECT_FALSE(R::AddMonths(QDate(), 6).isValid());
    const int months[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 24};
    for (int i = 0; i < R::kMonthEntries; ++i)
        EXPECT_EQ(R::MonthsOfIndex(i), months[i]);
    EXPECT_EQ(R::MonthsOfIndex(-1), 0);
    EXPECT_EQ(R::CheckInterval(0), R::Interval::Zero);
    EXPECT_EQ(R::CheckInterval(1), R::Interval::Ok);
    EXPECT_EQ(R::CheckInterval(65535), R::Interval::Ok);
    EXPECT_EQ(R::CheckInterval(65536), R::Interval::TooLong);
}

namespace {

// A view with a Type A unit read into it; `image` the unit's bytes.
struct UnitFixture
{
    ScriptedPrompt prompt;
    RecordingComms comms;
    RecordingConfigHost host;
    CConfigDoc doc;
    CConfig view{&doc, &host};
    Page* page = nullptr;

    explicit UnitFixture(const QByteArray& image)
    {
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        host.comms = &comms;
        view.OnInitialUpdate();
        comms.Connect(1);
        view.SetReadFromUnit(true);
        view.StartRetrieve();
        comms.Finish(image);
        page = qobject_cast<Page*>(view.Sheet()->MainPage());
        if (page)
            page->OnSetActive();
    }
    QString Text(int id) const
    {
        if (auto* l = FindControlAs<QLabel>(page, id))
            return l->text();
        return FindControlAs<QLineEdit>(page, id)->text();
    }
    void Type(int id, const QString& text)
    {
        auto* e = FindControlAs<QLineEdit>(page, id);
        e->selectAll();
        e->insert(text); // as typing: textEdited
    }
    QAbstractButton* Button(int id) const { return FindControlAs<QAbstractButton>(page, id); }
    std::uint8_t Byte(int offset) const { return doc.GetImageByte(offset); }
};

QByteArray UnitImage()
{
    ParamFixtures::RawImage image(1);
    image.u8(0, 7).u16(1, 0).u8(5, 0).u16(6, 123).u8(8, 0).u8(9, 0).u8(10, 1).u8(11, 1).u8(13, 0).u8(14, 1);
    image.u16(15, 60).bytes(17, {7, 3, 9}).text(20, QStringLiteral("Pump house"), 64);
    return image.image();
}

} // namespace

TEST(MainTypeAPage, VisitKeepsBytesAndEditsAreStored)
{
    UnitFixture f(UnitImage());
    ASSERT_NE(f.page, nullptr);
    const QByteArray before = f.doc.GetImage();
    EXPECT_EQ(f.Text(Page::IDC_CAL_LEVEL), "12.3");
    EXPECT_EQ(f.Text(Page::IDC_MINUTES), "1");
    EXPECT_EQ(f.Text(Page::IDC_SECONDS), "0");
    EXPECT_EQ(f.Text(Page::IDC_SITE_ID), "Pump house");
    EXPECT_EQ(FindControlAs<CNotSetDateEdit>(f.page, Page::IDC_DUE_DATE)->date(), QDate(2014, 3, 9));
    EXPECT_FALSE(FindControl(f.page, Page::IDC_DUE_NOT_SET)->isVisibleTo(f.page));
    // Rolling, 60 s, no temperature: 32640 samples, 22 days 16 hours 0 minutes.
    EXPECT_EQ(f.Text(Page::IDC_EST_DAYS) + " " + f.Text(Page::IDC_EST_HOURS) + " " +
                  f.Text(Page::IDC_EST_MINUTES),
              "22 16 0");
    f.Button(Page::IDC_LOG_TEMPERATURE)->click();
    EXPECT_EQ(f.Text(Page::IDC_EST_DAYS) + " " + f.Text(Page::IDC_EST_HOURS), "11 8");
    f.Button(Page::IDC_LOG_TEMPERATURE)->click();

    // A visit that types nothing leaves the image as loaded.
    ASSERT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(f.doc.GetImage(), before);

    // Edits: 1 minute 30 seconds, a level of 12.34 (stored rounded to 123), stop mode, 18 months on.
    f.Type(Page::IDC_SECONDS, "30");
    f.Type(Page::IDC_CAL_LEVEL, "12.34");
    f.Button(Page::IDC_STOP)->click();
    FindControlAs<QComboBox>(f.page, Page::IDC_ADD_MONTHS)->setCurrentIndex(12);
    f.Button(Page::IDC_ADD_BUTTON)->click();
    ASSERT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(f.Byte(15), 90);
    EXPECT_EQ(f.Byte(16), 0);
    EXPECT_EQ(f.Byte(6) | (f.Byte(7) << 8), 123);
    EXPECT_EQ(f.Byte(5), 1);
    EXPECT_EQ(f.Byte(17), 8); // 9 March 2014 + 18 months = 9 September 2015
    EXPECT_EQ(f.Byte(18), 9);
    EXPECT_EQ(f.Byte(19), 9);
    EXPECT_TRUE(f.prompt.calls().empty());
}

TEST(MainTypeAPage, RefusedValuesKeepThePage)
{
    UnitFixture f(UnitImage());
    ASSERT_NE(f.page, nullptr);
    // Sensor code 7 has full scale 1000: 1000 passes, 1000.1 is refused with the page kept.
    f.Type(Page::IDC_CAL_LEVEL, "1000");
    EXPECT_TRUE(f.page->OnKillActive());
    f.Type(Page::IDC_CAL_LEVEL, "1000.1");
    EXPECT_FALSE(f.page->OnKillActive());
    ASSERT_EQ(f.prompt.calls().size(), 1u);
    EXPECT_EQ(f.prompt.calls()[0].text,
              "Cal Level must be higher than 0 and less than the range of the sensor");
    // A level typed as 0 is answered at once and the previous text comes back.
    f.prompt.clear();
    f.Type(Page::IDC_CAL_LEVEL, "0");
    EXPECT_EQ(f.prompt.calls().size(), 1u);
    EXPECT_EQ(f.Text(Page::IDC_CAL_LEVEL), "1000.1");
    f.Type(Page::IDC_CAL_LEVEL, "5");

    // An interval of 0 is put back; one above 65535 seconds keeps the page with the focus on the minutes.
    f.prompt.clear();
    f.Type(Page::IDC_MINUTES, "0");
    EXPECT_EQ(f.Text(Page::IDC_MINUTES), "1");
    f.Type(Page::IDC_MINUTES, "1093");
    EXPECT_FALSE(f.page->OnKillActive());
    ASSERT_EQ(f.prompt.calls().size(), 2u);
    EXPECT_EQ(f.prompt.calls()[0].text, "Logging interval must be higher than 0");
    EXPECT_EQ(f.prompt.calls()[1].text, "Logging interval must be 65535 seconds or less");
    EXPECT_EQ(f.Byte(15) | (f.Byte(16) << 8), 60);
    f.Type(Page::IDC_MINUTES, "1092");
    f.Type(Page::IDC_SECONDS, "15");
    EXPECT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(f.Byte(15) | (f.Byte(16) << 8), 65535);
}

TEST(MainTypeAPage, InvalidDueDateShowsNotSet)
{
    // Language 1 has no word before the number of months.
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 1);
    QByteArray image = UnitImage();
    image[17] = 0;
    image[18] = 2;
    image[19] = 30;
    UnitFixture f(image);
    ASSERT_NE(f.page, nullptr);
    EXPECT_TRUE(FindControl(f.page, Page::IDC_DUE_NOT_SET)->isVisibleTo(f.page));
    EXPECT_EQ(FindControlAs<CNotSetDateEdit>(f.page, Page::IDC_DUE_DATE)->date(), QDate(2007, 1, 1));
    EXPECT_EQ(f.Text(Page::IDC_ADD_LABEL), " ");
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
    // 31 January + 1 month is the last day of February, shown and written as a date.
    FindControlAs<CNotSetDateEdit>(f.page, Page::IDC_DUE_DATE)->setDate(QDate(2013, 1, 31));
    FindControlAs<QComboBox>(f.page, Page::IDC_ADD_MONTHS)->setCurrentIndex(0);
    f.Button(Page::IDC_ADD_BUTTON)->click();
    EXPECT_FALSE(FindControl(f.page, Page::IDC_DUE_NOT_SET)->isVisibleTo(f.page));
    EXPECT_EQ(FindControlAs<CNotSetDateEdit>(f.page, Page::IDC_DUE_DATE)->date(), QDate(2013, 2, 28));
    ASSERT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(f.Byte(17), 6);
    EXPECT_EQ(f.Byte(18), 2);
    EXPECT_EQ(f.Byte(19), 28);
}

// OK to the log-clear question while the unit had gone (the comms object refuses the clear): the user
// was told nothing and the log stayed in the unit. The refusal is now told as a failed clear, and the
// next change asks again.
TEST(MainTypeAPage, RefusedLogClearIsToldAsFailed)
{
    UnitFixture f(UnitImage());
    ASSERT_NE(f.page, nullptr);
    f.prompt.queueAnswer(Prompt::Answer::Ok);
    f.comms.accepts = {false};
    f.Button(Page::IDC_FAHRENHEIT)->click();
    ASSERT_EQ(f.comms.Kinds().filter("ClearLog").size(), 1);
    EXPECT_FALSE(f.page->LogCleared());
    ASSERT_EQ(f.prompt.calls().size(), 2u);
    EXPECT_EQ(f.prompt.calls()[1].text, "The Quorel log clear failed due to a communications error");
    // The option stays changed, as after a clear that failed on the link.
    EXPECT_TRUE(f.Button(Page::IDC_FAHRENHEIT)->isChecked());

    f.prompt.clear();
    f.prompt.queueAnswer(Prompt::Answer::Ok);
    f.Button(Page::IDC_DECIMAL_POINT)->click();
    ASSERT_FALSE(f.prompt.calls().empty());
    EXPECT_EQ(f.prompt.calls()[0].text, "The Instrument Log will be cleared, Do you want to continue?");
}

TEST(MainTypeAPage, LogClearQuestionAndAnswers)
{
    UnitFixture f(UnitImage());
    ASSERT_NE(f.page, nullptr);
    // Cancel undoes the change.
    f.prompt.queueAnswer(Prompt::Answer::Cancel);
    f.Button(Page::IDC_FAHRENHEIT)->click();
    EXPECT_TRUE(f.Button(Page::IDC_CELSIUS)->isChecked());
    f.prompt.queueAnswer(Prompt::Answer::Cancel);
    f.Button(Page::IDC_DECIMAL_POINT)->click();
    EXPECT_TRUE(f.Button(Page::IDC_DECIMAL_POINT)->isChecked());
    EXPECT_TRUE(f.comms.Kinds().filter("ClearLog").isEmpty());

    // OK clears through the comms object; a failure is reported and the next change asks again.
    f.prompt.clear();
    f.prompt.queueAnswer(Prompt::Answer::Ok);
    f.Button(Page::IDC_FAHRENHEIT)->click();
    EXPECT_TRUE(f.Button(Page::IDC_FAHRENHEIT)->isChecked());
    ASSERT_EQ(f.comms.requests.back().kind, "ClearLog");
    EXPECT_EQ(f.comms.requester, f.page);
    f.comms.Fail(3);
    EXPECT_FALSE(f.page->LogCleared());
    f.prompt.queueAnswer(Prompt::Answer::Ok);
    f.Button(Page::IDC_CELSIUS)->click();
    f.comms.Finish();
    EXPECT_TRUE(f.page->LogCleared());
    ASSERT_EQ(f.prompt.calls().size(), 4u);
    EXPECT_EQ(f.prompt.calls()[0].text, "The Instrument Log will be cleared, Do you want to continue?");
    EXPECT_EQ(f.prompt.calls()[1].text, "The Quorel log clear failed due to a communications error");
    EXPECT_EQ(f.prompt.calls()[3].text, "The Quorel log has been cleared");

    // No second question after a clear.
    f.prompt.clear();
    f.Button(Page::IDC_DECIMAL_POINT)->click();
    f.Button(Page::IDC_FAHRENHEIT)->click();
    EXPECT_TRUE(f.prompt.calls().empty());
    EXPECT_EQ(f.comms.Kinds().filter("ClearLog").size(), 2);
    ASSERT_TRUE(f.page->OnKillActive());
    EXPECT_EQ(f.Byte(9), 1);
    EXPECT_EQ(f.Byte(10), 0);

    f.view.resize(900, 640);
    f.view.Sheet()->SetActivePage(f.page);
    f.view.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.view.grab().save(QStringLiteral(TRELVIX_BUILD_DIR "/params_main_typea.png")));
}
