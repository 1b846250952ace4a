// A question asked while a dialog runs modally over the main window (the test report, a preparation)
// opens over that dialog: it is the question's parent and the window the window manager keeps it
// above, so the dialog is not pushed behind the main window while the question is up. With no dialog
// running, the main window owns the question. The CSV question of a test report offers its files as
// "User Config Files (*.csv)", the text the file dialog's type list shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "app/GuiPrompt.h"
#include "service/report/ReportList.h"

namespace {

struct Seen
{
    QPointer<QWidget> parent;
    QPointer<QWindow> transientParent;
    QString fileTypes; // the file dialog's type list as shown, or empty
    bool asked = false;
};

// Notes who owns the question the next call opens, then dismisses it.
void noteAndDismissNextQuestion(Seen* seen)
{
    QTimer::singleShot(0, [seen] {
        QWidget* question = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(question);
        if (!dialog)
            return;
        seen->asked = true;
        seen->parent = dialog->parentWidget();
        seen->transientParent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
            seen->fileTypes = types->currentText();
        dialog->reject();
    });
}

} // namespace

TEST(PromptOwner, AQuestionOverAModalDialogBelongsToTheDialog)
{
    QMainWindow mainWindow;
    mainWindow.resize(800, 600);
    mainWindow.show();
    GuiPrompt prompt(&mainWindow);
    Prompt* previous = Prompt::install(&prompt);

    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    QString value;
    QString path;
    const Case cases[] = {
        {"information", [&] { prompt.information(QStringLiteral("No items were selected!\n"), {}); }},
        {"warning", [&] { prompt.warning(QStringLiteral("Not written."), {}); }},
        {"stop", [&] { prompt.stop(QStringLiteral("Failed."), {}); }},
        {"yes or no", [&] { prompt.yesNo(QStringLiteral("Go on?"), {}, Prompt::Icon::Question); }},
        {"destructive",
         [&] { prompt.destructiveOkCancel(QStringLiteral("Clear?"), {}, Prompt::Icon::Question); }},
        {"text entry", [&] { prompt.textEntry(QStringLiteral("Name:"), value, {}, false); }},
        {"open file", [&] { prompt.openFile({}, path); }},
        {"save file", [&] { prompt.saveFile({}, path); }},
    };

    // Asks every kind of question in turn and hands what the question saw to `check`.
    const auto askEach = [&](const std::function<void(const Seen&)>& check) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Seen seen;
            noteAndDismissNextQuestion(&seen);
            c.ask();
            ASSERT_TRUE(seen.asked);
            check(seen);
        }
    };

    // Without a dialog running, the main window owns every question.
    askEach([&](const Seen& seen) { EXPECT_EQ(seen.parent, &mainWindow); });

    // A parentless dialog running modally, as the test report runs.
    QDialog report;
    report.setWindowTitle(QStringLiteral("Production Dispatch Settings and T90 Test Report"));
    report.setWindowModality(Qt::ApplicationModal);
    report.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &report);
    askEach([&](const Seen& seen) {
        EXPECT_EQ(seen.parent, &report);
        EXPECT_EQ(seen.transientParent, report.windowHandle()) << "the question is not kept above the dialog";
        EXPECT_TRUE(report.isVisible());
    });
    report.hide();
    Prompt::install(previous);
}

TEST(PromptOwner, TheReportCsvQuestionShowsItsFileTypeAsText)
{
    QMainWindow mainWindow;
    GuiPrompt prompt(&mainWindow);
    Prompt* previous = Prompt::install(&prompt);
    Seen seen;
    noteAndDismissNextQuestion(&seen);
    ReportList::SaveCsv(QStringLiteral("Null Value:,1234\r\n"), QStringLiteral("QR100618042"));
    Prompt::install(previous);
    ASSERT_TRUE(seen.asked);
    EXPECT_EQ(seen.fileTypes.toStdString(), "User Config Files (*.csv)");
}
