// The Store Session dialog offscreen: its controls by id, the default-location text, the folder field
// and Browse... selecting the third choice, a cancelled picker changing nothing, Escape handing the
// visible choice to the caller.
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "sessions/StoreSessionDlg.h"
#include "tests/sessions/SelectorTestKit.h"

namespace {

// Tests dereference the returned pointer directly, without checking for null.
QRadioButton* Radio(const QWidget& d, int id)
{
    return FindControlAs<QRadioButton>(&d, id);
}

} // namespace

TEST(StoreSessionDlg, ControlsTextsAndTheDefaultFolder)
{
    CStoreSessionDlg dlg;
    dlg.m_folder = QStringLiteral("/home/u/qrgFiles/");
    dlg.m_defaultFolder = QStringLiteral("/home/u/qrgFiles/");
    // The dialog is set up by calling OnInitDialog directly and is never shown.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Store Session"));
    // These are the radios 1420, 1421 and 1597, the folder field 1415, the Browse button 1598 and
    // the OK button 1.
    for (int id : {1420, 1421, 1597, 1415, 1598, 1})
        EXPECT_NE(FindControl(&dlg, id), nullptr) << id;
    EXPECT_EQ(Radio(dlg, 1421)->text(), QStringLiteral("Use default location (/home/u/qrgFiles/)"));
    // Radio 1420 starts checked even though the folder equals the default folder.
    EXPECT_TRUE(Radio(dlg, 1420)->isChecked());
    EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, 1415)->text(), dlg.m_folder);
    EXPECT_EQ(FindControl(&dlg, 2), nullptr); // no Cancel button

    // A folder with "&" in its name is shown as it stands, with no underlined letter.
    dlg.m_defaultFolder = QStringLiteral("/home/u/Sales & Service/");
    dlg.OnInitDialog();
    // The "&" is doubled in the label so Qt shows one literal ampersand instead of underlining the
    // next letter, which the mnemonic check below confirms.
    EXPECT_EQ(Radio(dlg, 1421)->text(), QStringLiteral("Use default location (/home/u/Sales && Service/)"));
    EXPECT_TRUE(QKeySequence::mnemonic(Radio(dlg, 1421)->text()).isEmpty());
}

TEST(StoreSessionDlg, FolderFieldAndBrowseSelectTheThirdChoice)
{
    ScriptedChooser chooser;
    CStoreSessionDlg dlg;
    dlg.m_folder = QStringLiteral("/start/");
    dlg.OnInitDialog();
    // Calling the focus handler on the folder field is enough to move the selection to radio 1597.
    dlg.OnFolderEditFocus();
    EXPECT_TRUE(Radio(dlg, 1597)->isChecked());

    Radio(dlg, 1421)->setChecked(true);
    // The scripted chooser returns its queued answers in order, and an empty optional acts as a
    // cancelled picker.
    chooser.folderAnswers = {std::nullopt}; // picker cancelled: nothing written back
    FindControlAs<QPushButton>(&dlg, 1598)->click();
    // The picker is opened on the folder field's current text.
    EXPECT_EQ(chooser.folderQuestions, QStringList{QStringLiteral("/start/")});
    EXPECT_TRUE(Radio(dlg, 1421)->isChecked());
    EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, 1415)->text(), QStringLiteral("/start/"));

    chooser.folderAnswers = {QStringLiteral("/picked/")};
    FindControlAs<QPushButton>(&dlg, 1598)->click();
    EXPECT_TRUE(Radio(dlg, 1597)->isChecked());
    EXPECT_EQ(FindControlAs<QLineEdit>(&dlg, 1415)->text(), QStringLiteral("/picked/"));
}

TEST(StoreSessionDlg, EscapeAndOkHandTheVisibleChoiceToTheCaller)
{
    for (const bool escape : {true, false}) {
        CStoreSessionDlg dlg;
        dlg.m_defaultFolder = QStringLiteral("/d/");
        // A zero-delay timer runs only once DoModal's event loop has started, so the click or key
        // press reaches a running modal dialog.
        QTimer::singleShot(0, &dlg, [&] {
            Radio(dlg, 1421)->setChecked(true);
            if (escape) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&dlg, &key);
            } else {
                FindControlAs<QPushButton>(&dlg, 1)->click();
            }
        });
        // This call blocks until the timer callback closes the dialog, either by Escape or by OK.
        const int result = dlg.DoModal();
        EXPECT_EQ(result, escape ? QDialog::Rejected : QDialog::Accepted);
        // The result is 1 in both cases, because radio 1421 is checked, so Escape still hands back
        // the visible choice.
        EXPECT_EQ(dlg.m_choice, 1);
    }
}

TEST(StoreSessionDlg, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    // The screenshot is taken only when the environment variable names a folder to save it in.
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    CStoreSessionDlg dlg;
    dlg.m_folder = QStringLiteral("/home/operator/Trelvix/qrgFiles/");
    dlg.m_defaultFolder = dlg.m_folder;
    dlg.OnInitDialog();
    dlg.show();
    // Pending show and layout events are processed so that grab() captures the laid-out dialog.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg.grab().save(folder + QStringLiteral("/store-session.png")));
}
