// The session details and print progress dialogs laid out for a reader: every button, label and box
// shows its whole text. With TRELVIX_SCREENSHOT_DIR set the pictures are saved there as PNG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include "export/PrintStatus.h"
#include "export/SessionDetails.h"
#include "platform/Profile.h"

namespace {

void ExpectTextsFit(const QWidget* dialog)
{
    // Hidden buttons are skipped, since their size is not laid out for a reader.
    for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
    for (const QLabel* l : dialog->findChildren<QLabel*>()) {
        // Word-wrapped labels are skipped, because they may wrap rather than need their one-line
        // width.
        if (l->isVisible() && !l->wordWrap()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
        }
    }
}

void Save(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    // Without the variable nothing is written, so the test runs without leaving files behind.
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name));
}

} // namespace

TEST(DialogPictures, SessionDetailsShowsItsTextAndButtonsInFull)
{
    // Language 2 is set before the dialog is built, so its captions follow that language; it is
    // set back to 0 at the end so later tests start from language 0.
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 2);
    CSessionDetails dlg;
    dlg.m_entireSessionText = QStringLiteral(
        "-INSTRUMENT DETAILS-\r\n\r\nInstrument Name:\tTunnel 4\r\nInstrument Type:\tQuorel 5300\r\n"
        "Serial Number:\t4711\r\n\r\n\r\n-SESSION DETAILS-\r\n\r\nFile Name:\t(not saved)\r\n"
        "Session Duration:\t1 day 0 hours 5 minutes 1 second \r\n\r\n*LOGGED*-PEAK VALUES-\r\n\r\n"
        "CO\t\tPeak High:     35.0 PPM \t\t12/03/2026 10:15:00\r\n");
    dlg.show();
    // The dialog is shown before adjustSize, so visibility is true and the layout sets each
    // widget's width before the check.
    dlg.adjustSize();
    ExpectTextsFit(&dlg);
    Save(&dlg, QStringLiteral("session-details.png"));
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
}

TEST(DialogPictures, PrintStatusShowsJobAndPageLines)
{
    CPrintStatus status;
    status.setWindowTitle(QStringLiteral("Printing in Progress .."));
    status.JobText()->setText(QStringLiteral("Printing Trelvix on PDF to details.pdf  .."));
    status.PageText()->setText(QStringLiteral("Page 2 of 5, 1 Minutes, 20 Seconds left to end .."));
    // A range of 5 at value 2 matches the "Page 2 of 5" line, and 2 of 5 is the "40 %" shown.
    status.Progress()->setRange(0, 5);
    status.Progress()->setValue(2);
    status.Percent()->setText(QStringLiteral("40 %"));
    status.show();
    status.adjustSize();
    ExpectTextsFit(&status);
    Save(&status, QStringLiteral("print-status.png"));
}
