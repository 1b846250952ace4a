// The graph window's small dialogs offscreen, driven by control id: the label text (new, edit,
// delete, cancel), the session origin (Set with Yes and No, Cancel, Escape), the STEL chooser and the
// "Current Graphs" list behind "More Windows". With TRELVIX_SCREENSHOTS set to a folder, each dialog
// is grabbed there as a PNG.
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "graph/SessionDoc.h"
#include "graph/dialogs/GraphSelectDlg.h"
#include "graph/dialogs/LabelText.h"
#include "graph/dialogs/OriginDlg.h"
#include "graph/dialogs/StelDlg.h"
#include "platform/ScriptedPrompt.h"
#include "tests/graph/FakeGraphHost.h"

namespace {

QPushButton* Button(const QWidget* d, int id)
{
    // Looks the push button up by its control id under the dialog, the same way the tests find the
    // other controls.
    return FindControlAs<QPushButton>(d, id);
}

// Runs `act` on the dialog once it is shown modally (and grabs it first when asked).
void WhenShown(QDialog& dlg, const QString& shot, std::function<void()> act)
{
    // A zero-delay timer fires only once the event loop runs, which here is the loop `DoModal`
    // starts, so `act` sees the dialog already shown; `dlg` as context stops the call if the
    // dialog is gone first.
    QTimer::singleShot(0, &dlg, [&dlg, shot, act] {
        const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOTS");
        // A grab is written only when the variable names a folder and this call gave a shot name,
        // so an empty name just runs `act`.
        if (!dir.isEmpty() && !shot.isEmpty())
            dlg.grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
        act();
    });
}

void PressEscape(QWidget& w)
{
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // `sendEvent` delivers the key press at once and in this thread, so the dialog's own Escape
    // handling runs before this returns.
    QCoreApplication::sendEvent(&w, &key);
}

} // namespace

TEST(LabelText, NewEditDeleteAndCancel)
{
    // Installed for the whole test, so any GraphHost call the dialogs make reaches the fake rather
    // than an application host.
    FakeGraphHost host;
    {
        // A new label: no "Delete Label"; the typed text comes back with its line ends.
        CLabelText dlg;
        WhenShown(dlg, QStringLiteral("label-new"), [&] {
            EXPECT_FALSE(Button(&dlg, CLabelText::IDC_DELETE)->isVisible());
            EXPECT_EQ(FindControlAs<QLabel>(&dlg, CLabelText::IDC_PROMPT)->text(),
                      QStringLiteral("Enter Label Text"));
            FindControlAs<QPlainTextEdit>(&dlg, CLabelText::IDC_TEXT)
                ->setPlainText(QStringLiteral("Pump\nstart"));
            Button(&dlg, CLabelText::IDOK_BUTTON)->click();
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Label"));
        // The edit shows "\n", but the dialog hands the text back with "\r\n" line ends.
        EXPECT_EQ(dlg.m_text, QStringLiteral("Pump\r\nstart"));
        EXPECT_EQ(dlg.m_delete, 0);
    }
    {
        // Editing: "Delete Label" shown, its text selected; choosing it is OK with the flag set.
        CLabelText dlg;
        dlg.m_text = QStringLiteral("Old\r\ntext");
        dlg.m_editMode = 1;
        WhenShown(dlg, QStringLiteral("label-edit"), [&] {
            auto* edit = FindControlAs<QPlainTextEdit>(&dlg, CLabelText::IDC_TEXT);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Old\ntext"));
            // "Old\r\ntext" shows as "Old\ntext", so the whole text is selected: 3 + 1 + 4 = 8
            // characters.
            EXPECT_EQ(edit->textCursor().selectedText().size(), 8);
            EXPECT_TRUE(Button(&dlg, CLabelText::IDC_DELETE)->isVisible());
            EXPECT_EQ(Button(&dlg, CLabelText::IDC_DELETE)->text(), QStringLiteral("Delete Label"));
            EXPECT_EQ(FindControlAs<QLabel>(&dlg, CLabelText::IDC_PROMPT)->text(),
                      QStringLiteral("Edit Label Text"));
            Button(&dlg, CLabelText::IDC_DELETE)->click();
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
        // Delete closes the dialog as Accepted and only `m_delete` tells the caller it was not a
        // plain OK.
        EXPECT_EQ(dlg.m_delete, 1);
    }
    {
        CLabelText dlg;
        dlg.m_text = QStringLiteral("Kept");
        WhenShown(dlg, {}, [&] {
            FindControlAs<QPlainTextEdit>(&dlg, CLabelText::IDC_TEXT)->setPlainText(QStringLiteral("typed"));
            Button(&dlg, CLabelText::IDCANCEL_BUTTON)->click();
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
        // Cancel leaves `m_text` as it was, so "typed" is thrown away.
        EXPECT_EQ(dlg.m_text, QStringLiteral("Kept"));
    }
}

TEST(OriginDlg, OnlySetWithYesConfirms)
{
    FakeGraphHost host;
    const OleDateTime start(2024, 3, 12, 8, 0, 0);
    struct Case
    {
        const char* name;
        int action; // 0 Set, 1 the Cancel button, 2 Escape
        Prompt::Answer answer;
        bool confirmed;
        int questions;
    };
    const Case cases[] = {
        {"set-yes", 0, Prompt::Answer::Yes, true, 1},
        {"set-no", 0, Prompt::Answer::No, false, 1},
        {"cancel", 1, Prompt::Answer::Yes, false, 0},
        {"escape", 2, Prompt::Answer::Yes, false, 0},
    };
    for (const Case& c : cases) {
        // Each case queues one Yes or No answer; Cancel and Escape never ask, so their queued
        // answer stays unused and zero calls are recorded.
        ScriptedPrompt prompt;
        prompt.queueAnswer(c.answer);
        COriginDlg dlg;
        dlg.m_date = start;
        dlg.m_time = start;
        WhenShown(dlg, c.action == 0 && c.confirmed ? QStringLiteral("origin") : QString(), [&] {
            auto* date = FindControlAs<QDateEdit>(&dlg, COriginDlg::IDC_DATE);
            auto* time = FindControlAs<QTimeEdit>(&dlg, COriginDlg::IDC_TIME);
            EXPECT_EQ(date->date(), QDate(2024, 3, 12));
            EXPECT_EQ(time->time(), QTime(8, 0, 0));
            date->setDate(QDate(2024, 3, 13));
            time->setTime(QTime(9, 30, 15));
            if (c.action == 0)
                Button(&dlg, COriginDlg::IDC_SET)->click();
            else if (c.action == 1)
                Button(&dlg, COriginDlg::IDC_CANCEL)->click();
            else
                PressEscape(dlg);
        });
        // Every way of closing gives Accepted, so callers must rely on `m_confirmed` alone.
        EXPECT_EQ(dlg.DoModal(), QDialog::Accepted) << c.name; // never Cancel
        EXPECT_EQ(dlg.m_confirmed, c.confirmed) << c.name;
        ASSERT_EQ(int(prompt.calls().size()), c.questions) << c.name;
        if (c.questions) {
            EXPECT_EQ(prompt.calls()[0].text,
                      QStringLiteral("Warning! This will permanately change the origin of the graph!"));
            EXPECT_EQ(prompt.calls()[0].caption, QStringLiteral("Trelvix"));
        }
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Change Session Origin"));
        EXPECT_EQ(FindControlAs<QLabel>(&dlg, COriginDlg::IDC_DATE_LABEL)->text(),
                  QStringLiteral("Current Session Date:"));
        // The pickers are read back whatever closed the dialog; the caller looks at the flag.
        EXPECT_EQ(dlg.NewStart(), OleDateTime(2024, 3, 13, 9, 30, 15)) << c.name;
    }
}

TEST(StelDlg, FirstGasIsChosenUntilTheUserPicks)
{
    FakeGraphHost host;
    // -1 leaves the list on its first row, which the dialog selects itself; 2 picks "SO2 - STEL".
    for (const int pick : {-1, 2}) {
        CStelDlg dlg;
        dlg.m_names = {QStringLiteral("H2S - STEL"), QStringLiteral("CO - STEL"),
                       QStringLiteral("SO2 - STEL")};
        WhenShown(dlg, pick < 0 ? QStringLiteral("stel") : QString(), [&] {
            auto* list = FindControlAs<QListWidget>(&dlg, CStelDlg::IDC_LIST);
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(FindControlAs<QLabel>(&dlg, CStelDlg::IDC_PROMPT)->text(),
                      QStringLiteral("Which Gas Would You Like to View?"));
            if (pick >= 0)
                list->setCurrentRow(pick);
            Button(&dlg, CStelDlg::IDOK_BUTTON)->click();
        });
        EXPECT_EQ(dlg.DoModal(), QDialog::Accepted);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Stel/Twa"));
        EXPECT_EQ(dlg.m_position, pick < 0 ? 0 : pick);
    }
    CStelDlg dlg;
    dlg.m_names = {QStringLiteral("A"), QStringLiteral("B")};
    WhenShown(dlg, {}, [&] { Button(&dlg, CStelDlg::IDCANCEL_BUTTON)->click(); });
    // Cancel rejects the dialog, and the test does not read `m_position` afterwards.
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
}

TEST(GraphSelectDlg, TitlesSplitAtCarriageReturns)
{
    const QChar cr(13);
    struct Case
    {
        QString titles;
        QStringList entries;
    };
    // A title counts only when a carriage return ends it: text after the last one is dropped, an
    // empty string gives no entries and two bare returns give two empty ones.
    const Case cases[] = {
        {QStringLiteral("Tank entry%1Site survey%1").arg(cr),
         {QStringLiteral("Tank entry"), QStringLiteral("Site survey")}},
        {QStringLiteral("Tank entry%1Site survey").arg(cr), {QStringLiteral("Tank entry")}},
        {QString(), {}},
        {QString(cr) + QString(cr), {QString(), QString()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitWindowTitles(c.titles), c.entries) << c.titles.toStdString();
}

TEST(GraphSelectDlg, DisplayDoubleClickNoSelectionAndCancel)
{
    FakeGraphHost host;
    const QString titles = QStringLiteral("One\rTwo\rThree\r");
    struct Case
    {
        const char* name;
        int row;    // -1: nothing selected
        int action; // 0 Display, 1 double click, 2 Cancel
        int result; // what the main frame gets
        int position;
    };
    // With nothing selected, Display still gives the main frame 0 while `m_position` stays -1;
    // only Cancel gives -1.
    const Case cases[] = {
        {"display", 2, 0, 2, 2},
        {"double-click", 1, 1, 1, 1},
        {"display-none", -1, 0, 0, -1},
        {"cancel", 1, 2, -1, -1},
    };
    for (const Case& c : cases) {
        CGraphSelectDlg dlg;
        dlg.m_titles = titles;
        WhenShown(dlg, c.action == 0 && c.row == 2 ? QStringLiteral("graph-select") : QString(), [&] {
            auto* list = FindControlAs<QListWidget>(&dlg, CGraphSelectDlg::IDC_LIST);
            EXPECT_EQ(list->count(), 3);
            // The list opens with no row selected, unlike the STEL chooser, which starts on its
            // first row.
            EXPECT_TRUE(list->selectedItems().isEmpty());
            if (c.row >= 0)
                list->setCurrentRow(c.row);
            if (c.action == 0)
                Button(&dlg, CGraphSelectDlg::IDC_DISPLAY)->click();
            else if (c.action == 1)
                emit list->itemDoubleClicked(list->item(c.row));
            else
                Button(&dlg, CGraphSelectDlg::IDCANCEL_BUTTON)->click();
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Current Graphs")) << c.name;
        EXPECT_EQ(dlg.m_position, c.position) << c.name;
        EXPECT_EQ(GraphSelectResult(result, dlg.m_position), c.result) << c.name;
    }
}

TEST(GraphSelectDlg, EveryTitleShowsItsFileNameInTheList)
{
    // Session windows are titled with their file's full path, so ten titles differ only at their end.
    FakeGraphHost host;
    const QString folder = QStringLiteral("/home/safety.officer/Documents/Gas records/qrgFiles/");
    struct Case
    {
        const char* name;
        QString prefix; // what every title starts with
        bool widens;    // the dialog grows past its first width
        bool shortened; // titles shown with their middle left out
    };
    const Case cases[] = {
        {"short titles", QStringLiteral("Tank entry "), false, false},
        {"full paths", folder + QStringLiteral("20261214_QR01063042_01_"), true, false},
        {"paths wider than the screen", folder + QString(40, QLatin1Char('x')) + folder, true, true},
    };
    for (const Case& c : cases) {
        QString titles;
        for (int i = 1; i <= 10; ++i)
            titles += c.prefix + QStringLiteral("Session %1.qrg\r").arg(i);
        CGraphSelectDlg dlg;
        dlg.m_titles = titles;
        WhenShown(dlg, QString(), [&] {
            auto* list = FindControlAs<QListWidget>(&dlg, CGraphSelectDlg::IDC_LIST);
            ASSERT_EQ(list->count(), 10) << c.name;
            // The field comment gives the dialog's first width as 380 pixels; longer titles should
            // make it grow past that.
            EXPECT_EQ(dlg.width() > 380, c.widens) << c.name;
            // However long the titles are, the dialog's outer frame stays within the width the
            // screen makes available.
            EXPECT_LE(dlg.frameGeometry().width(), dlg.screen()->availableGeometry().width()) << c.name;
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << c.name;
            const QFontMetrics fm(list->font());
            for (int i = 0; i < list->count(); ++i) {
                const QListWidgetItem* item = list->item(i);
                const QString name = QStringLiteral("Session %1.qrg").arg(i + 1);
                // Shortening leaves out the middle and keeps the end, so each entry still ends
                // with its own "Session N.qrg".
                EXPECT_TRUE(item->text().endsWith(name)) << c.name << " " << item->text().toStdString();
                // The drawn text fits the list's visible width.
                EXPECT_LE(fm.horizontalAdvance(item->text()), list->viewport()->width()) << c.name << " " << i;
                EXPECT_LE(list->visualItemRect(item).right(), list->viewport()->width()) << c.name << " " << i;
                // Three ASCII dots or the single ellipsis character both count as a shortened
                // entry.
                EXPECT_EQ(item->text().contains(QStringLiteral("...")) || item->text().contains(QChar(0x2026)),
                          c.shortened)
                    << c.name;
                if (c.shortened) {
                    // A shortened entry keeps its full title in its tooltip.
                    EXPECT_EQ(item->toolTip(), c.prefix + name) << c.name;
                }
            }
            // Row 9 is the tenth title, "Session 10.qrg", and the main frame gets 9 back as the
            // result.
            list->setCurrentRow(9);
            Button(&dlg, CGraphSelectDlg::IDC_DISPLAY)->click();
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(GraphSelectResult(result, dlg.m_position), 9) << c.name;
    }
}
