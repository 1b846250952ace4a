// The sheet: tab order, which pages save on OK, Cancel, refusal of a page change, the restart ending
// and the opener.
#include "tests/app/prefs/PrefsTestSupport.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include "app/prefs/PrefsComms.h"
#include "app/prefs/PrefsFiles.h"
#include "app/prefs/PrefsLanguage.h"
#include "app/prefs/PrefsMisc.h"
#include "tests/platform/FileSizeLimit.h"

TEST_F(PrefsFixture, TabOrderTitlesAndButtons)
{
    auto sheet = OpenSheet();
    ASSERT_EQ(sheet->GetPageCount(), 4);
    const QStringList titles{"Miscellaneous", "Communications", "Files", "Select Language"};
    const int templates[] = {190, 140, 192, 489};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sheet->GetPage(i)->Title(), titles[i]);
        EXPECT_EQ(sheet->GetPage(i)->TemplateId(), templates[i]);
    }
    EXPECT_EQ(sheet->GetActivePage(), sheet->MiscPage());
    EXPECT_TRUE(sheet->MiscPage()->IsCreated());
    EXPECT_FALSE(sheet->CommsPage()->IsCreated());
    EXPECT_EQ(Control<QPushButton>(sheet.get(), 1)->text(), "OK");
    EXPECT_EQ(Control<QPushButton>(sheet.get(), 2)->text(), "Cancel");
    EXPECT_EQ(Control<QPushButton>(sheet.get(), 9)->text(), "Help");
    EXPECT_EQ(sheet->windowTitle(), "Application Preferences");
}

TEST_F(PrefsFixture, OkSavesOnlyPagesThatWereShown)
{
    auto sheet = OpenSheet();
    ASSERT_TRUE(sheet->PressOk());
    // The miscellaneous page was shown and stored; the others never were.
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 14);
    EXPECT_EQ(Profile::GetInt("Communications", "Time check tolerence", -1), 0);
    EXPECT_FALSE(Profile::Contains("Communications", "TypeA COM: Port"));
    EXPECT_TRUE(Profile::Entries("File").isEmpty());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

TEST_F(PrefsFixture, OkSavesEveryShownPageInTabOrder)
{
    auto sheet = OpenSheet();
    ASSERT_TRUE(sheet->SetActivePage(CPrefsSheet::kFilesPage));
    ASSERT_TRUE(sheet->SetActivePage(CPrefsSheet::kCommsPage));
    ASSERT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Communications", "TypeA COM: Port", -1), 1);
    EXPECT_EQ(Profile::GetInt("File", "Open QEL Options", -1), 2);
    EXPECT_EQ(Profile::GetInt("File", "Prompt User to Save .qel", -1), 0);
}

TEST_F(PrefsFixture, CancelWritesNothing)
{
    Profile::WriteInt("Communications", "User cal warning", 1);
    const auto before = Snapshot();
    auto sheet = OpenSheet();
    for (int page : {1, 2, 3, 0})
        ASSERT_TRUE(sheet->SetActivePage(page));
    Control<QCheckBox>(sheet->MiscPage(), 1491)->setChecked(false);
    Control<QLineEdit>(sheet->MiscPage(), 1415)->setText("9");
    Control<QComboBox>(sheet->CommsPage(), 1566)->setEditText("COM9");
    Control<QRadioButton>(sheet->FilesPage(), 1420)->setChecked(true);
    sheet->PressCancel();
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(sheet->PressOk()); // an ended sheet stores nothing more
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PrefsFixture, PageBeingLeftCanRefuse)
{
    auto sheet = OpenSheet();
    Control<QLineEdit>(sheet->MiscPage(), 1415)->setText("abc");
    EXPECT_FALSE(sheet->SetActivePage(CPrefsSheet::kCommsPage));
    EXPECT_EQ(sheet->GetActivePage(), sheet->MiscPage());
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Enter an integer.");

    // The same through the tab bar: it is put back.
    auto* tabs = sheet->findChild<QTabWidget*>();
    tabs->setCurrentIndex(CPrefsSheet::kFilesPage);
    EXPECT_EQ(tabs->currentIndex(), CPrefsSheet::kMiscPage);
    EXPECT_FALSE(sheet->FilesPage()->IsCreated());
    EXPECT_FALSE(sheet->PressOk());
    EXPECT_FALSE(sheet->IsEnded());

    Control<QLineEdit>(sheet->MiscPage(), 1415)->setText("-2"); // no range: negative is stored
    tabs->setCurrentIndex(CPrefsSheet::kFilesPage);
    EXPECT_EQ(tabs->currentIndex(), CPrefsSheet::kFilesPage);
    EXPECT_TRUE(sheet->PressOk());
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Message Display Time", 0), -2);
}

TEST_F(PrefsFixture, ActivationSetsHelpTopics)
{
    auto sheet = OpenSheet();
    for (int page : {1, 2, 0})
        sheet->SetActivePage(page);
    EXPECT_EQ(host.helpTopics, (std::vector<int>{14, 13, 15, 14}));
}

TEST_F(PrefsFixture, OpenerClosesMainWindowAfterRestartAndSetsAutoConnect)
{
    Profile::WriteInt("Communications", "Auto Connect", 0);
    OpenPreferences(host, [](CPrefsSheet& sheet) {
        sheet.OnInitDialog();
        sheet.PressCancel();
        return sheet.result();
    });
    EXPECT_EQ(host.mainWindowCloses, 0);
    EXPECT_EQ(host.autoConnects, (std::vector<bool>{false}));

    Profile::DeleteEntry("Communications", "Auto Connect");
    const int result = OpenPreferences(host, [](CPrefsSheet& sheet) {
        sheet.OnInitDialog();
        sheet.EndForRestart();
        return sheet.result();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(host.restart);
    EXPECT_EQ(host.mainWindowCloses, 1);
    EXPECT_EQ(host.autoConnects, (std::vector<bool>{false, true}));
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Miscellaneous Restart", 0), 1);
}

// Preferences the profile cannot keep (a disk with no room left; here a file-size limit of 0, so every
// write of the profile is refused) are told once, with the profile's name, after the sheet ends; a
// restart asked for is not made, as the restarted program would not have them.
TEST_F(PrefsFixture, PreferencesTheProfileCannotKeepAreToldAndNoRestartIsMade)
{
    const struct
    {
        const char* name;
        std::function<int(CPrefsSheet&)> run;
    } cases[] = {
        {"OK",
         [](CPrefsSheet& sheet) {
             sheet.OnInitDialog();
             sheet.PressOk();
             return sheet.result();
         }},
        {"restart",
         [](CPrefsSheet& sheet) {
             sheet.OnInitDialog();
             sheet.EndForRestart();
             return sheet.result();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        host.restart = false;
        host.mainWindowCloses = 0;
        WithFileSizeLimit(0, [&] {
            OpenPreferences(host, c.run);
            return true;
        });
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].kind, "warning");
        EXPECT_TRUE(prompt.calls()[0].text.contains(Profile::StorePath()))
            << prompt.calls()[0].text.toStdString();
        EXPECT_FALSE(host.restart);
        EXPECT_EQ(host.mainWindowCloses, 0);
    }
}

TEST_F(PrefsFixture, SheetStaysOverTheMainWindowWhileItsQuestionsAreAsked)
{
    // The questions of the pages (the restart, Auto Detect) are boxes of the main window; a sheet of
    // no window of its own went behind the main window while one was up. Owned by the main window,
    // the window system keeps it over that window.
    QWidget main;
    main.resize(800, 600);
    main.show();
    host.mainWindow = &main;
    OpenPreferences(host, [&main](CPrefsSheet& sheet) {
        sheet.OnInitDialog();
        sheet.show();
        EXPECT_EQ(sheet.parentWidget(), &main);
        EXPECT_TRUE(sheet.isWindow());
        EXPECT_NE(sheet.windowHandle(), nullptr);
        if (sheet.windowHandle()) {
            EXPECT_EQ(sheet.windowHandle()->transientParent(), main.windowHandle());
        }
        sheet.PressCancel();
        return sheet.result();
    });
}

TEST_F(PrefsFixture, RestartEndsTheModalLoop)
{
    CPrefsSheet sheet("Application Preferences", nullptr, 0, host);
    prompt.queueAnswer(Prompt::Answer::Yes);
    QTimer::singleShot(0, &sheet, [&] {
        sheet.SetActivePage(CPrefsSheet::kCommsPage);
        Control<QCheckBox>(sheet.CommsPage(), 1576)->click();
    });
    EXPECT_EQ(sheet.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(sheet.IsEndedForRestart());
    EXPECT_TRUE(host.restart);
}

TEST_F(PrefsFixture, OkButtonEndsTheModalLoopAccepted)
{
    CPrefsSheet sheet("Application Preferences", nullptr, 0, host);
    QTimer::singleShot(0, &sheet, [&] { Control<QPushButton>(&sheet, 1)->click(); });
    EXPECT_EQ(sheet.DoModal(), QDialog::Accepted);
    EXPECT_EQ(Profile::GetInt("Miscellaneous", "Main Program Font Size", -1), 14);
}
