// The comms dialogs: the please-wait box, the progress bar's mirror, the calibration warning.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include "comms/CalWarningMsg.h"
#include "comms/CommsMsgDlg.h"
#include "comms/CommsProgress.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "tables/AppMessages.h"

namespace {

// A mirror window that notes each message with the bar's position at the moment it arrives.
class Mirror : public QObject, public MessageReceiver
{
public:
    // One message as the mirror saw it. barValueThen is the bar's value read while the message is
    // handled, so it shows whether the bar moved before or after it told its mirror.
    struct Note
    {
        QString message;
        LPARAM_T wParam;
        LPARAM_T lParam;
        int barValueThen;
        // Compares every field, so a whole expected sequence can be checked with one EXPECT_EQ on
        // the vector.
        bool operator==(const Note& o) const
        {
            return message == o.message && wParam == o.wParam && lParam == o.lParam &&
                   barValueThen == o.barValueThen;
        }
    };
    explicit Mirror(const QProgressBar& bar) : m_bar(bar) {}
    // Records the message by name together with the bar's current value, and answers 0. wParam is
    // widened to LPARAM_T so both parameters compare as one type, which keeps the range minimum of
    // -5 intact.
    LPARAM_T onRegisteredMessage(const RegisteredMessage& m) override
    {
        notes.push_back({RegisteredMessageName(m.id), LPARAM_T(m.wParam), m.lParam, m_bar.value()});
        return 0;
    }
    std::vector<Note> notes;

protected:
    // Registered messages that arrive as posted events are turned back into onRegisteredMessage
    // calls here, so the mirror hears them whether they are sent or posted.
    void customEvent(QEvent* e) override { dispatchRegistered(e); }

private:
    // Held by reference, so the bar must outlive the mirror; each test does this by declaring the
    // bar first.
    const QProgressBar& m_bar;
};

} // namespace

TEST(CommsProgress, MirrorHearsRangeAndPositionFirstAndStepsAfter)
{
    CCommsProgress bar;
    Mirror mirror(bar);
    bar.SetMirrorWindow(&mirror);
    bar.SetRange(-5, 64);
    bar.SetPos(10);
    bar.SetStep(4);
    bar.StepIt();
    using N = Mirror::Note;
    // The range and position notes carry bar value 0, so the mirror heard them before the bar
    // changed. The step note carries 14 (10 plus the step of 4), so StepIt moves the bar first and
    // then reports.
    EXPECT_EQ(mirror.notes, (std::vector<N>{
                                N{"Range Progress", -5, 64, 0},  // the range reaches the mirror first
                                N{"Update Progress", 10, 0, 0},  // so does a new position
                                N{"Update Progress", 14, 0, 14}, // a step moves the bar first
                            }));
    EXPECT_EQ(bar.minimum(), -5);
    EXPECT_EQ(bar.maximum(), 64);
    EXPECT_EQ(bar.GetPos(), 14);
}

TEST(CommsProgress, StepPastTheTopStartsAgain)
{
    CCommsProgress bar;
    bar.SetRange(0, 10);
    bar.SetStep(4);
    bar.SetPos(8);
    // 8 plus a step of 4 is 12, past the top of 10, so the position starts again at 0 instead of
    // stopping at 10.
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetPos(99); // held within the range
    EXPECT_EQ(bar.GetPos(), 10);
}

TEST(CommsProgress, WithoutAMirrorNothingIsSent)
{
    CCommsProgress bar;
    Mirror bystander(bar);
    bar.SetRange(0, 100);
    bar.SetPos(3);
    bar.StepIt();
    // Lets any posted message arrive before the check, so an empty list means nothing was sent at
    // all.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bystander.notes.empty());
    EXPECT_EQ(bar.MirrorWindow(), nullptr);
}

TEST(CommsMsgDlg, WithoutCancelTheButtonIsHidden)
{
    CCommsMsgDlg box(nullptr, "Loading Files - Please Wait...", "Trelvix", false);
    // With the last argument false the cancel button exists but is hidden; the icon label also
    // stays hidden until ShowIcon is called.
    EXPECT_TRUE(FindControlAs<QPushButton>(&box, 1562)->isHidden());
    EXPECT_EQ(FindControlAs<QLabel>(&box, 1512)->text(), "Loading Files - Please Wait...");
    EXPECT_EQ(box.windowTitle(), "Trelvix");
    EXPECT_TRUE(FindControlAs<QLabel>(&box, 1678)->isHidden());
    EXPECT_NE(FindControlAs<QProgressBar>(&box, 1227), nullptr);
}

TEST(CommsMsgDlg, CancelSetsTheFlagAndEndsAsCancelled)
{
    CCommsMsgDlg box(nullptr, "Transferring", "Trelvix", true);
    box.show();
    auto* cancel = FindControlAs<QPushButton>(&box, 1562);
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_FALSE(box.IsCancelled());
    // One click both sets the flag and ends the dialog as rejected, which also hides it.
    cancel->click();
    EXPECT_TRUE(box.IsCancelled());
    EXPECT_EQ(box.result(), QDialog::Rejected);
    EXPECT_FALSE(box.isVisible());
}

TEST(CommsMsgDlg, CloseDialogEndsAsAccepted)
{
    CCommsMsgDlg box(nullptr, "Wait", "Trelvix", true);
    box.show();
    // The dialog answers CloseDialog with 0 and ends as accepted without setting the cancelled
    // flag.
    EXPECT_EQ(SendRegisteredMessage(&box, msg::CloseDialog), 0);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.IsCancelled());
}

TEST(CommsMsgDlg, TextsAndIcon)
{
    CCommsMsgDlg box(nullptr, "One", "A", false);
    box.SetTexts("Two", "B");
    EXPECT_EQ(FindControlAs<QLabel>(&box, 1512)->text(), "Two");
    EXPECT_EQ(box.windowTitle(), "B");
    EXPECT_EQ(box.MessageText(), "Two");
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    box.ShowIcon(QIcon(pixmap));
    EXPECT_FALSE(FindControlAs<QLabel>(&box, 1678)->isHidden());
}

TEST(CalWarningMsg, CloseWritesTheProfileValueOfItsKind)
{
    struct Case
    {
        int kind;
        bool ticked;
        const char* entry; // written entry, or nullptr for none
        int value;
    } cases[] = {
        {0, false, "User cal warning", 1},
        {0, true, "User cal warning", 0},
        {1, false, "Factory cal warning", 1},
        {1, true, "Factory cal warning", 0},
        {2, true, nullptr, 0},
        {-1, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Both entries are removed before each case, so a value left by the previous case cannot
        // satisfy the checks.
        Profile::DeleteEntry("Communications", "User cal warning");
        Profile::DeleteEntry("Communications", "Factory cal warning");
        CCalWarningMsg box;
        box.SetMessageText("Warning -- User Calibration Due!!!");
        box.SetWarningKind(c.kind);
        // Called directly so the controls exist without showing the dialog.
        box.OnInitDialog();
        FindControlAs<QCheckBox>(&box, 1494)->setChecked(c.ticked);
        FindControlAs<QPushButton>(&box, 1)->click();
        EXPECT_EQ(box.result(), QDialog::Accepted);
        if (c.entry) {
            // The default of 99 reveals whether anything was written: a ticked box stores 0 and an
            // unticked one stores 1. The filter count then proves that only the entry of this kind
            // exists.
            EXPECT_EQ(Profile::GetInt("Communications", c.entry, 99), c.value) << c.kind << c.ticked;
            EXPECT_EQ(Profile::Entries("Communications").filter("cal warning").size(), 1);
        } else {
            // Kinds 2 and -1 write neither entry, whether the box is ticked or not.
            EXPECT_FALSE(Profile::Contains("Communications", "User cal warning")) << c.kind;
            EXPECT_FALSE(Profile::Contains("Communications", "Factory cal warning")) << c.kind;
        }
    }
}

TEST(CalWarningMsg, ShowsTheCallersText)
{
    CCalWarningMsg box;
    box.SetMessageText("Warning -- Authorised Calibration Due!!!");
    box.SetWarningKind(1);
    box.show();
    // The title, check box text and button text come from the dialog itself; only the message
    // label shows the caller's text.
    EXPECT_EQ(box.windowTitle(), "Warning!");
    EXPECT_EQ(FindControlAs<QLabel>(&box, 1493)->text(), "Warning -- Authorised Calibration Due!!!");
    EXPECT_EQ(FindControlAs<QCheckBox>(&box, 1494)->text(), "Do not show this warning again");
    EXPECT_EQ(FindControlAs<QPushButton>(&box, 1)->text(), "Close");
    box.hide();
}
