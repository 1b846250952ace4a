// The Date/Time Format dialog (471), offscreen.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>

#include "controls/ControlId.h"
#include "controls/DateTimeFormatDlg.h"
#include "platform/Profile.h"
#include "tables/DateTimeFormat.h"

namespace {

// Profile section the dialog reads its stored "Date Format" and "Time Format" patterns from. SetUp
// and TearDown delete it, so each test starts with no stored patterns and leaves none behind.
const QString kSection = QStringLiteral("Export Prefs Key");

class DateTimeFormatDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile::DeleteSection(kSection);
        // The tests that compare with LocaleDatePattern() and LocaleTimePattern() depend on the
        // default locale, so it is fixed to UK English here. TearDown puts back the C locale, so
        // no other test sees this one.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    void TearDown() override
    {
        Profile::DeleteSection(kSection);
        QLocale::setDefault(QLocale::c());
    }

    // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros need a function that returns
    // void. A control that is missing is reported with its id, and the pointer is still returned.
    static QLineEdit* Edit(const QWidget& dlg, int id)
    {
        auto* edit = FindControlAs<QLineEdit>(&dlg, id);
        EXPECT_NE(edit, nullptr) << id;
        return edit;
    }
    static QPushButton* Button(const QWidget& dlg, int id)
    {
        auto* button = FindControlAs<QPushButton>(&dlg, id);
        EXPECT_NE(button, nullptr) << id;
        return button;
    }
};

} // namespace

// Ids as the tests use them: 1415 and 1416 are the read-only time and date samples, 1450 and 1845
// are the editable time and date patterns, 1848 restores the locale's patterns, 1 is OK and 2 is
// Cancel.
TEST_F(DateTimeFormatDlgTest, ControlsKeepTheirIds)
{
    CDateTimeFormatDlg dlg;
    EXPECT_EQ(ControlId(&dlg), 471);
    EXPECT_EQ(dlg.windowTitle(), "Date/Time Format");
    for (int id : {1415, 1416})
        EXPECT_TRUE(Edit(dlg, id)->isReadOnly()) << id;
    for (int id : {1450, 1845})
        EXPECT_FALSE(Edit(dlg, id)->isReadOnly()) << id;
    EXPECT_EQ(Button(dlg, 1848)->text(), "Restore Local Settings");
    EXPECT_TRUE(Button(dlg, 1)->isDefault());
    EXPECT_EQ(Button(dlg, 2)->text(), "Cancel");
}

// Both patterns are written before the dialog is built, because the dialog reads them when it is
// constructed. The samples are matched by shape and not by exact text, since they show the current
// date and time.
TEST_F(DateTimeFormatDlgTest, StoredPatternsAreLoadedWithSamples)
{
    Profile::WriteString(kSection, "Date Format", "yyyy-MM-dd");
    Profile::WriteString(kSection, "Time Format", "hh:mm tt");
    CDateTimeFormatDlg dlg;
    EXPECT_EQ(Edit(dlg, 1845)->text(), "yyyy-MM-dd");
    EXPECT_EQ(Edit(dlg, 1450)->text(), "hh:mm tt"); // not reset to HH:mm:ss
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d$").match(Edit(dlg, 1416)->text()).hasMatch())
        << Edit(dlg, 1416)->text().toStdString();
    // "tt" gives the AM/PM marker, whose case comes from the locale, so both cases are allowed.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d (AM|PM|am|pm)$").match(Edit(dlg, 1415)->text()).hasMatch())
        << Edit(dlg, 1415)->text().toStdString();
}

// With nothing stored, the date pattern falls back to the locale's pattern. The time pattern falls
// back to the fixed 24-hour "HH:mm:ss" and not to the locale's time pattern.
TEST_F(DateTimeFormatDlgTest, EmptyProfileGivesLocaleDateAndTwentyFourHourTime)
{
    CDateTimeFormatDlg dlg;
    EXPECT_EQ(Edit(dlg, 1845)->text(), CDateTimeFormat::LocaleDatePattern());
    EXPECT_EQ(Edit(dlg, 1450)->text(), "HH:mm:ss");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(Edit(dlg, 1415)->text()).hasMatch());
}

TEST_F(DateTimeFormatDlgTest, EditingAPatternRefreshesItsSample)
{
    CDateTimeFormatDlg dlg;
    // setText alone refreshes the sample, without any focus change or button press. Quoted text is
    // a literal: "'Year' yyyy" becomes "Year" followed by four digits. datePattern() returns the
    // pattern as typed, quotes included.
    Edit(dlg, 1845)->setText("'Year' yyyy");
    EXPECT_TRUE(QRegularExpression("^Year \\d{4}$").match(Edit(dlg, 1416)->text()).hasMatch());
    EXPECT_EQ(dlg.datePattern(), "'Year' yyyy");
    Edit(dlg, 1450)->setText("sss");
    EXPECT_EQ(Edit(dlg, 1415)->text(), "???");
}

TEST_F(DateTimeFormatDlgTest, RestoreLocalSettings)
{
    Profile::WriteString(kSection, "Date Format", "yyyy");
    Profile::WriteString(kSection, "Time Format", "HH");
    CDateTimeFormatDlg dlg;
    // The click replaces both patterns with the locale's patterns and refreshes the sample, but it
    // does not write to the profile.
    Button(dlg, 1848)->click();
    EXPECT_EQ(Edit(dlg, 1845)->text(), CDateTimeFormat::LocaleDatePattern());
    EXPECT_EQ(Edit(dlg, 1450)->text(), CDateTimeFormat::LocaleTimePattern());
    EXPECT_FALSE(Edit(dlg, 1415)->text().isEmpty());
    EXPECT_TRUE(Profile::GetString(kSection, "Date Format") == "yyyy"); // nothing stored before OK
}

TEST_F(DateTimeFormatDlgTest, OkStoresBothPatterns)
{
    // Only the time pattern is stored. The date pattern is then typed in, so OK must write the
    // typed date and write back the loaded time unchanged.
    Profile::WriteString(kSection, "Time Format", "h:mm t");
    CDateTimeFormatDlg dlg;
    Edit(dlg, 1845)->setText("dd/MM/yy");
    Button(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Profile::GetString(kSection, "Date Format"), "dd/MM/yy");
    EXPECT_EQ(Profile::GetString(kSection, "Time Format"), "h:mm t"); // the user's pattern survives OK
}

TEST_F(DateTimeFormatDlgTest, CancelStoresNothing)
{
    // Time Format is never stored here, so its absence after Cancel shows that Cancel wrote
    // nothing, not even the loaded values.
    Profile::WriteString(kSection, "Date Format", "dd.MM.yyyy");
    CDateTimeFormatDlg dlg;
    Edit(dlg, 1845)->setText("yy");
    Edit(dlg, 1450)->setText("HH");
    Button(dlg, 2)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(Profile::GetString(kSection, "Date Format"), "dd.MM.yyyy");
    EXPECT_FALSE(Profile::Contains(kSection, "Time Format"));
}

// A sample is read whole: for long patterns (a full weekday and month name, quoted words) the sample
// boxes widen with the dialog so that every character of the sample lies inside the box's text area,
// where before the box showed only the sample's end.
TEST_F(DateTimeFormatDlgTest, SamplesFitTheirBoxes)
{
    // Each case pairs a date pattern with a time pattern, from short to long with quoted words.
    // Both are stored before a new dialog is built for the case.
    struct Case
    {
        const char* date;
        const char* time;
    } cases[] = {{"dd/MM/yyyy", "HH:mm:ss"},
                 {"dddd dd MMMM yyyy", "hh:mm:ss tt"},
                 {"'Reading taken on' dddd, d MMMM yyyy", "'at' H 'hours' mm 'minutes' ss 'seconds'"}};
    for (const Case& c : cases) {
        Profile::WriteString(kSection, "Date Format", c.date);
        Profile::WriteString(kSection, "Time Format", c.time);
        CDateTimeFormatDlg dlg;
        // show() and processEvents() let the offscreen dialog lay itself out, so the boxes have
        // their real widths before they are measured.
        dlg.show();
        QCoreApplication::processEvents();
        for (int id : {1415, 1416}) {
            QLineEdit* edit = Edit(dlg, id);
            QStyleOptionFrame option;
            option.initFrom(edit);
            // SE_LineEditContents gives the rectangle the text is drawn in, inside the frame, for
            // this box's own style.
            const QRect area = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
            // The sample's pixel width must fit in the contents rectangle with 4 pixels to spare.
            // A box that is too narrow would scroll the text instead.
            EXPECT_GE(area.width() - 4, needed)
                << c.date << " / " << c.time << ": " << edit->text().toStdString();
            // The cursor at position 0 means the box shows the text from its first character.
            EXPECT_EQ(edit->cursorPosition(), 0) << id;
        }
    }
}
