// The "Open Session" browser offscreen with a temp folder tree and a temp profile: the listing and its
// order, expansion by age, kind boxes adding at the top and removing, the list always agreeing with
// the current folder, OK/Cancel/Close and their profile writes, the caption cut, the tree pane, both
// box layouts, the default-folder buttons and the double click.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/ControlId.h"
#include "controls/SXButton.h"
#include "data/model/Event.h"
#include "data/model/Gas.h"
#include "data/model/Session.h"
#include "sessions/OpenSession.h"
#include "sessions/SessionList.h"
#include "sessions/rules/SessionListRules.h"
#include "tests/sessions/SelectorTestKit.h"
#include "tests/sessions/browser/BrowserFixtures.h"

namespace {

const QString kFileSection = QStringLiteral("File");

class BrowserHost final : public FakeSelectorHost
{
public:
    int helpTopic = 0;
    int level = 0;
    bool feature1 = false;
    void SetHelpTopic(int topic) override { helpTopic = topic; }
    int ServiceLevel() override { return level; }
    bool HasServiceFeature(int feature) override { return feature == 1 && feature1; }
    // The program font at `fontPixels` (0: the dialog keeps the application's font).
    int fontPixels = 0;
    void ApplyLanguageFont(QWidget* window) override
    {
        if (fontPixels <= 0)
            return;
        QFont font = window->font();
        font.setPixelSize(fontPixels);
        window->setFont(font);
    }
};

class Browser : public ::testing::Test
{
protected:
    QTemporaryDir root;
    BrowserHost host;
    const QDateTime now = QDateTime(QDate(2024, 3, 20), QTime(12, 0));
    std::unique_ptr<COpenSession> dlg;

    QString Folder(const QString& name) const
    {
        return root.path() + QLatin1Char('/') + name + QLatin1Char('/');
    }
    void Write(const QString& folder, const QString& name, const QByteArray& bytes, int daysOld = 30)
    {
        QDir().mkpath(Folder(folder));
        const QString path = Folder(folder) + name;
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(now.addSecs(-qint64(daysOld) * 86400 - 60), QFileDevice::FileModificationTime));
    }
    QByteArray RawLog() const
    {
        RecordPlan a;
        a.name = QStringLiteral("Morning");
        a.gases = {{3, 0, 1, 0, 25}, {18, 0, 4, 2, 12}};
        a.events = 2;
        RecordPlan b;
        b.name = QStringLiteral("Afternoon");
        b.gases = {{31, 0, 0, 0, 36}};
        return RawImage(140, 9000) + SessionDataBlock(LegacyRecordBytes(a) + LegacyRecordBytes(b)) +
               PmBlock();
    }

    void SetUp() override
    {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        for (const char* entry :
             {"Show *.qel in file open", "Show *.qrg in file open", "Show *.mlg in file open",
              "Show *.log in file open", "Open with session info"})
            Profile::WriteInt(kFileSection, QString::fromLatin1(entry), 1);
        Profile::WriteInt(kFileSection, QStringLiteral("Keep directory list open"), 0);
        Write(QStringLiteral("qel"), QStringLiteral("20240313_A.qel"), RawLog(), 7);
        Write(QStringLiteral("qel"), QStringLiteral("20240312_B.qel"), RawLog(), 8);
        Write(QStringLiteral("qel"), QStringLiteral("C.qel"), ContainerFile({QuickPlan{}, QuickPlan{}}), 0);
        Write(QStringLiteral("qel"), QStringLiteral("Capital.QEL"), RawLog(), 0);
        Write(QStringLiteral("qel"), QStringLiteral("Empty.qel"), QByteArray(), 0);
        Write(QStringLiteral("mixed"), QStringLiteral("a.qel"), RawLog(), 30);
        Write(QStringLiteral("mixed"), QStringLiteral("b.qrg"), ContainerFile({QuickPlan{}}), 30);
        Write(QStringLiteral("mixed"), QStringLiteral("c.mlg"), ContainerFile({QuickPlan{}}), 30);
        Write(QStringLiteral("mixed"), QStringLiteral("d.log"), QByteArray("type A dump"), 30);
        RecordPlan legacy;
        legacy.gases = {{3, 0, 1, 1, 20}};
        Write(QStringLiteral("mixed"), QStringLiteral("e.qrg"), LegacySessionFile(LegacyRecordBytes(legacy)),
              30);
        QDir().mkpath(Folder(QStringLiteral("a folder with a rather long name")));
        Profile::WriteString(kFileSection, QStringLiteral("current open session directory"),
                             Folder(QStringLiteral("qel")));
        Make();
    }
    void Make()
    {
        dlg = std::make_unique<COpenSession>(&host, nullptr, [this] { return now; });
        dlg->resize(1200, 800);
        dlg->OnInitDialog();
    }
    CSessionList& List() { return *dlg->List(); }
    QStringList Texts()
    {
        QStringList out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out << List().GetItemText(r, 0);
        return out;
    }
    QCheckBox* Box(int id) { return FindControlAs<QCheckBox>(dlg.get(), id); }
    void Click(int id) { Box(id)->click(); }
};

} // namespace

TEST_F(Browser, ListsTheFolderAndExpandsYoungLogs)
{
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("qel")));
    EXPECT_EQ(host.helpTopic, COpenSession::kHelpTopic);
    // Seven days old: expanded at once; eight days: kept closed; capital endings and empty files left out.
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("20240313_A.qel"), QStringLiteral("Morning"),
                                    QStringLiteral("Afternoon"), QStringLiteral("20240312_B.qel"),
                                    QStringLiteral("C.qel")}));
    EXPECT_EQ(List().GetItemIcon(0), BrowserRules::kIconMinus);
    EXPECT_EQ(List().GetItemIcon(3), BrowserRules::kIconPlus);
    EXPECT_EQ(List().GetItemIndent(1), 1);
    EXPECT_EQ(List().GetItemText(1, 3), QStringLiteral("7")); // 2 + 1 + 4
    EXPECT_TRUE(List().GetItemText(1, 1).contains(QStringLiteral("2023")));
    EXPECT_TRUE(List().GetItemText(4, 1).isEmpty()); // a .qel container shows no dates

    // A container log expands into its quick-info sessions, a session into its gases.
    dlg->OnExpandRow(4, 0x1000);
    EXPECT_EQ(Texts().mid(5), (QStringList{QStringLiteral("Tank entry"), QStringLiteral("Tank entry")}));
    dlg->OnExpandRow(5, 0);
    EXPECT_EQ(List().GetItemCount(), 9);
    EXPECT_EQ(List().GetItemText(7, 0), QStringLiteral("Battery Volts"));
    // Legacy session rows hold their records whatever else is expanded: the second one's own gas.
    dlg->OnExpandRow(1, 0);
    dlg->OnExpandRow(4, 0); // "Afternoon", now below Morning's two gas rows
    EXPECT_EQ(List().GetItemText(4, 0), QStringLiteral("Afternoon"));
    EXPECT_EQ(List().GetItemText(5, 0), QStringLiteral("Battery Volts"));
    EXPECT_EQ(List().GetItemText(5, 5), QStringLiteral("36"));
    // Collapsing the log removes its sessions and their gases.
    dlg->CollapseRow(0);
    EXPECT_EQ(List().GetItemText(1, 0), QStringLiteral("20240312_B.qel"));
    EXPECT_EQ(dlg->Rows().size(), std::size_t(List().GetItemCount()));
}

TEST_F(Browser, KindBoxesAddAtTheTopAndRemoveTheirRows)
{
    dlg->NavigateTo(Folder(QStringLiteral("mixed")));
    EXPECT_EQ(Texts(), (QStringList{QStringLiteral("d.log"), QStringLiteral("b.qrg"), QStringLiteral("e.qrg"),
                                    QStringLiteral("a.qel"), QStringLiteral("c.mlg")}));
    EXPECT_EQ(List().GetItemIcon(0), BrowserRules::kIconEmpty); // a dump .log has no information
    EXPECT_FALSE(List().GetItemText(1, 1).isEmpty());           // .qrg container: its dates
    EXPECT_FALSE(List().GetItemText(2, 1).isEmpty());           // legacy session file: its record's
    dlg->OnExpandRow(1, 0x1000);                                // b.qrg's gas rows
    EXPECT_EQ(List().GetItemCount(), 7);
    Click(COpenSession::IDC_QRG_BOX);
    EXPECT_EQ(Texts(),
              (QStringList{QStringLiteral("d.log"), QStringLiteral("a.qel"), QStringLiteral("c.mlg")}));
    Click(COpenSession::IDC_QRG_BOX);
    EXPECT_EQ(Texts().first(), QStringLiteral("b.qrg"));
    EXPECT_EQ(Texts().size(), 5);
    EXPECT_EQ(dlg->Rows().size(), std::size_t(List().GetItemCount()));
}

TEST_F(Browser, ASavedSessionRowClaimsNoCountsItsSummaryCannotGive)
{
    // A session as a download gives it: no alarm of its own, a gas with a high alarm and a plain
    // event. Its summary record keeps only the session's own counts, so the row must not say
    // "0" alarms (nor a short event count) for it: only the dates.
    SessionPtr s(new Session(3, QStringLiteral("Shaft"), 1));
    s->SetFamily(2);
    s->SetTypeByte(129);
    s->AddLoggedEvent(EventPtr(new Event(8, 0, OleDateTime(2024, 3, 12, 8, 0, 0), 2)));
    GasPtr gas(new Gas(3, 0, 30, 500, 0, 0, 0));
    gas->SetData(OleDateTime(2024, 3, 12, 8, 0, 0), OleDateTime(2024, 3, 12, 9, 0, 0),
                 ReadingsPtr(new Readings(std::size_t(10), std::uint16_t(5))), 1, 2);
    gas->AddEvent(EventPtr(new Event(1, 0, OleDateTime(2024, 3, 12, 8, 30, 0), 2))); // high alarm
    gas->AddEvent(EventPtr(new Event(9, 3, OleDateTime(2024, 3, 12, 8, 40, 0), 2)));
    ASSERT_EQ(gas->GetAlarmCount(), 1);
    s->AddGas(gas, 1000);
    QByteArray quick;
    s->WriteQuickInfo(quick);
    FileMan file(129);
    file.AddBlock(QStringLiteral("SessionDataBlock"), QByteArray(64, char(7)));
    file.AddBlock(QStringLiteral("SessionQuickInfoBlock"), quick);
    QByteArray bytes;
    file.Serialize(bytes);
    Write(QStringLiteral("saved"), QStringLiteral("shaft.qrg"), bytes);
    Write(QStringLiteral("saved"), QStringLiteral("shaft.mlg"), bytes);
    Make(); // the dialog that opens after the files were saved

    dlg->NavigateTo(Folder(QStringLiteral("saved")));
    ASSERT_EQ(Texts(), (QStringList{QStringLiteral("shaft.qrg"), QStringLiteral("shaft.mlg")}));
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(List().GetItemText(row, 1).contains(QStringLiteral("2024"))) << row; // Start
        EXPECT_TRUE(List().GetItemText(row, 2).contains(QStringLiteral("2024"))) << row; // Finish
        EXPECT_EQ(List().GetItemText(row, 3), QString()) << row;                         // Ev
        EXPECT_EQ(List().GetItemText(row, 4), QString()) << row;                         // Al
    }
}

// A file named by its ending alone (a name typed as ".qrg" in a save dialog) is listed with its
// information and opened like any other.
TEST_F(Browser, AFileNamedOnlyByItsEndingIsListedAndOpened)
{
    Write(QStringLiteral("endings"), QStringLiteral(".qrg"), ContainerFile({QuickPlan{}}), 30);
    Write(QStringLiteral("endings"), QStringLiteral(".qel"), ContainerFile({QuickPlan{}, QuickPlan{}}), 30);
    Write(QStringLiteral("endings"), QStringLiteral("x.qrg"), ContainerFile({QuickPlan{}}), 30);
    Make(); // the folder tree as the new folder makes it
    dlg->NavigateTo(Folder(QStringLiteral("endings")));
    EXPECT_EQ(Texts(),
              (QStringList{QStringLiteral(".qrg"), QStringLiteral("x.qrg"), QStringLiteral(".qel")}));
    EXPECT_FALSE(List().GetItemText(0, 1).isEmpty()); // its dates, as for x.qrg
    dlg->OnExpandRow(2, 0x1000);                      // the log's two sessions
    EXPECT_EQ(List().GetItemCount(), 5);
    List().SetItemState(0, 2);
    dlg->OnOK();
    ASSERT_EQ(dlg->GetResultCount(), 1);
    EXPECT_EQ(dlg->GetResultPath(0), Folder(QStringLiteral("endings")) + QStringLiteral(".qrg"));
}

TEST_F(Browser, TheListAlwaysAgreesWithTheCurrentFolder)
{
    const QStringList before = Texts();
    dlg->NavigateTo(root.path() + QStringLiteral("/missing/"));
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("qel")));
    EXPECT_EQ(Texts(), before);
    // With no kind box checked a folder change empties the list.
    for (int id : {COpenSession::IDC_QEL_BOX, COpenSession::IDC_QRG_BOX, COpenSession::IDC_MLG_BOX,
                   COpenSession::IDC_LOG_BOX})
        Box(id)->setChecked(false);
    dlg->NavigateTo(Folder(QStringLiteral("mixed")));
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("mixed")));
    EXPECT_EQ(List().GetItemCount(), 0);
    // Trailing separators and a differently cased part when no exact match exists.
    Box(COpenSession::IDC_QEL_BOX)->setChecked(true);
    dlg->NavigateTo(root.path() + QStringLiteral("/qel//"));
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("qel")));
    EXPECT_EQ(List().GetItemText(0, 0), QStringLiteral("20240313_A.qel"));
}

TEST_F(Browser, OkReturnsTheMarkedFileRowsAndWritesTheProfile)
{
    dlg->OnOK(); // nothing marked: stays open, nothing returned
    EXPECT_EQ(dlg->GetResultCount(), 0);
    EXPECT_EQ(dlg->result(), 0);
    List().SetItemState(3, 2); // 20240312_B.qel
    List().SetItemState(1, 2); // a session row: not a file
    Box(COpenSession::IDC_MLG_BOX)->setChecked(false);
    dlg->OnOK();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    ASSERT_EQ(dlg->GetResultCount(), 1);
    EXPECT_EQ(dlg->GetResultPath(0), Folder(QStringLiteral("qel")) + QStringLiteral("20240312_B.qel"));
    EXPECT_EQ(dlg->GetResultPath(1), QString());
    EXPECT_EQ(Profile::GetInt(kFileSection, QStringLiteral("Show *.mlg in file open"), 1), 0);
    EXPECT_EQ(Profile::GetString(kFileSection, QStringLiteral("current open session directory")),
              Folder(QStringLiteral("qel")));
}

TEST_F(Browser, CancelWritesOnlyTheTreeAndInfoValuesAndCloseWritesAll)
{
    Profile::WriteInt(kFileSection, QStringLiteral("Keep directory list open"), 0);
    Box(COpenSession::IDC_QRG_BOX)->setChecked(false);
    dlg->NavigateTo(Folder(QStringLiteral("mixed")));
    dlg->OnKeepOpen();
    dlg->OnCancel();
    EXPECT_EQ(Profile::GetInt(kFileSection, QStringLiteral("Keep directory list open"), 0), 1);
    EXPECT_EQ(Profile::GetInt(kFileSection, QStringLiteral("Open with session info"), 7), 1);
    EXPECT_EQ(Profile::GetInt(kFileSection, QStringLiteral("Show *.qrg in file open"), 1), 1);
    EXPECT_EQ(Profile::GetString(kFileSection, QStringLiteral("current open session directory")),
              Folder(QStringLiteral("qel")));

    Make();
    EXPECT_TRUE(dlg->IsTreeShown()); // pinned: shown from the start
    Box(COpenSession::IDC_QRG_BOX)->setChecked(false);
    dlg->NavigateTo(Folder(QStringLiteral("mixed")));
    dlg->close();
    EXPECT_EQ(Profile::GetInt(kFileSection, QStringLiteral("Show *.qrg in file open"), 1), 0);
    EXPECT_EQ(Profile::GetString(kFileSection, QStringLiteral("current open session directory")),
              Folder(QStringLiteral("mixed")));
}

TEST_F(Browser, CaptionTreePaneAndDefaultFolders)
{
    auto* change = FindControlAs<QPushButton>(dlg.get(), COpenSession::IDC_CHANGE_DIR);
    dlg->NavigateTo(Folder(QStringLiteral("a folder with a rather long name")));
    EXPECT_EQ(change->text(),
              Folder(QStringLiteral("a folder with a rather long name")).left(20) + QStringLiteral("..."));
    EXPECT_EQ(dlg->Tree()->currentItem()->data(0, COpenSession::kImageRole).toInt(), 0);

    EXPECT_FALSE(dlg->IsTreeShown());
    dlg->ToggleFolderTree();
    EXPECT_TRUE(dlg->IsTreeShown());
    EXPECT_FALSE(dlg->Tree()->isHidden());
    EXPECT_EQ(List().x(), dlg->width() / 4);
    dlg->OnMouseMovedAway(); // unpinned: hides as the mouse moves over the list
    EXPECT_FALSE(dlg->IsTreeShown());
    EXPECT_EQ(List().x(), 0);
    dlg->OnKeepOpen();
    dlg->ToggleFolderTree(); // pinned: the toggle leaves the pane as it is
    dlg->OnMouseMovedAway();
    EXPECT_FALSE(dlg->IsTreeShown());

    UseFolders(Folder(QStringLiteral("qel")), Folder(QStringLiteral("mixed")));
    FindControlAs<QPushButton>(dlg.get(), COpenSession::IDC_GOTO_QRG)->click();
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("mixed")));
    FindControlAs<QPushButton>(dlg.get(), COpenSession::IDC_GOTO_QEL)->click();
    EXPECT_EQ(dlg->CurrentFolder(), Folder(QStringLiteral("qel")));
}

// At the program font sizes the preferences offer (pixel heights; 14 is the default), the texts of the button
// strip fit inside their buttons, and the folder button's caption, drawn centred, clears its icon, also
// after a move to a folder with a long name.
TEST_F(Browser, ButtonStripTextsFitAtLargeProgramFonts)
{
    for (int pixels : {14, 20, 28}) {
        host.fontPixels = pixels;
        Make();
        dlg->NavigateTo(Folder(QStringLiteral("a folder with a rather long name")));
        for (int id : {COpenSession::IDC_GOTO_QEL, COpenSession::IDC_GOTO_QRG, COpenSession::IDC_GOTO_MLG,
                       COpenSession::IDC_CHANGE_DIR, COpenSession::IDC_OK, COpenSession::IDC_EMAIL,
                       COpenSession::IDC_CANCEL}) {
            const auto* b = FindControlAs<QPushButton>(dlg.get(), id);
            const QFontMetrics fm(b->font());
            EXPECT_EQ(b->font().pixelSize(), pixels);
            EXPECT_GE(b->height(), fm.height() + 4) << pixels << " px, button " << id;
            EXPECT_GE(b->width(), fm.horizontalAdvance(b->text()) + 8) << pixels << " px, button " << id;
        }
        const auto* change = FindControlAs<CSXButton>(dlg.get(), COpenSession::IDC_CHANGE_DIR);
        ASSERT_TRUE(change->HasIcon());
        const int textLeft =
            (change->width() - QFontMetrics(change->font()).horizontalAdvance(change->text())) / 2;
        EXPECT_GE(textLeft, CSXButton::kIconMargin + change->IconSize().width() + 2) << pixels << " px";
    }
}

TEST_F(Browser, BoxLayoutsAndTheServiceBox)
{
    EXPECT_FALSE(Box(COpenSession::IDC_LOG_BOX)->isHidden());
    EXPECT_TRUE(Box(COpenSession::IDC_SESSION_INFO)->isHidden());
    EXPECT_EQ(Box(COpenSession::IDC_QRG_BOX)->x(), 2 * (dlg->width() / 5));
    for (int language : {1, 4, 5}) {
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), language);
        host.level = 999;
        Make();
        EXPECT_TRUE(Box(COpenSession::IDC_LOG_BOX)->isHidden()) << language;
        EXPECT_EQ(Box(COpenSession::IDC_QRG_BOX)->x(), dlg->width() / 4) << language;
        EXPECT_FALSE(Box(COpenSession::IDC_SESSION_INFO)->isHidden());
    }
    // Without information every row has icon 34 and no dates.
    Box(COpenSession::IDC_SESSION_INFO)->setChecked(false);
    dlg->OnCancel();
    Make();
    for (int r = 0; r < List().GetItemCount(); ++r)
        EXPECT_EQ(List().GetItemIcon(r), BrowserRules::kIconEmpty);
}

TEST_F(Browser, DoubleClickOnALabelActsAsOk)
{
    dlg->show();
    QCoreApplication::processEvents();
    const QRect label = List().ZoneRect(3, SessionListRules::kHitLabel);
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, label.center());
    QCoreApplication::processEvents();
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, label.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg->GetResultCount(), 1);
}

// Enter from the fields and lists presses "Display" (OK): with a row ticked from the keyboard the
// dialog returns it; with none it stays open (OK's rule). Either way it stays in the folder: no
// navigation button is the default. A navigation button with the focus still takes its own Enter.
TEST_F(Browser, EnterActsAsDisplayFromTheFieldsAndLists)
{
    struct Case
    {
        const char* name;
        int focusId;
        bool tick;
        bool accepted;
        const char* folderAfter;
    };
    const Case cases[] = {
        {"list, a row ticked", COpenSession::IDC_LIST, true, true, "qel"},
        {"list, nothing ticked", COpenSession::IDC_LIST, false, false, "qel"},
        {"folder tree, a row ticked", COpenSession::IDC_TREE, true, true, "qel"},
        {"kind box, a row ticked", COpenSession::IDC_QRG_BOX, true, true, "qel"},
        {"the .qrg button itself", COpenSession::IDC_GOTO_QRG, false, false, "mixed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        UseFolders(Folder(QStringLiteral("qel")), Folder(QStringLiteral("mixed")));
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        for (int id : {COpenSession::IDC_GOTO_QEL, COpenSession::IDC_GOTO_QRG, COpenSession::IDC_GOTO_MLG,
                       COpenSession::IDC_CHANGE_DIR, COpenSession::IDC_KEEP_OPEN})
            EXPECT_FALSE(FindControlAs<QPushButton>(dlg.get(), id)->isDefault()) << id;
        if (c.tick) {
            List().setFocus();
            List().setCurrentIndex(List().model()->index(3, 0));
            QTest::keyClick(&List(), Qt::Key_Space);
            QCoreApplication::processEvents();
            ASSERT_EQ(List().GetItemState(3), 2);
        }
        QWidget* focus = FindControlAs<QWidget>(dlg.get(), c.focusId);
        if (c.focusId == COpenSession::IDC_TREE)
            dlg->ToggleFolderTree();
        focus->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(focus, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg->result(), c.accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(dlg->isVisible(), !c.accepted);
        EXPECT_EQ(dlg->GetResultCount(), c.accepted ? 1 : 0);
        EXPECT_EQ(dlg->CurrentFolder(), Folder(QString::fromLatin1(c.folderAfter)));
        dlg->hide();
    }
}

// A picture of the browser for a look by eye: written only when TRELVIX_SCREENSHOT_DIR names a folder.
TEST_F(Browser, Screenshot)
{
    const QString folder = qEnvironmentVariable("TRELVIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TRELVIX_SCREENSHOT_DIR not set";
    dlg->showNormal();
    dlg->resize(1200, 800);
    dlg->ToggleFolderTree();
    dlg->OnExpandRow(4, 0x1000);
    List().SetItemState(3, 2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dlg->grab().save(folder + QStringLiteral("/browser.png")));
}
