#include "app/prefs/PrefsSheet.h"

#include <QPushButton>

#include "app/prefs/PrefsComms.h"
#include "app/prefs/PrefsFiles.h"
#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsLanguage.h"
#include "app/prefs/PrefsMisc.h"
#include "platform/Profile.h"
#include "platform/ProfileWriteFailures.h"
#include "platform/Prompt.h"
#include "platform/ShortWrite.h"
#include "tables/Translation.h"

CPrefsSheet::CPrefsSheet(const QString& caption, QWidget* parent, int firstPage, PrefsHost& host)
    : CPropertySheet(caption, parent, firstPage), m_host(host)
{
    // Made in this order, shown in tab order (miscellaneous, communications, files, language).
    m_comms = new CPrefsComms(host);
    m_files = new CPrefsFiles(host);
    m_misc = new CPrefsMisc(host);
    m_language = new CPrefsLanguage(host);
    AddPage(m_misc);
    AddPage(m_comms);
    AddPage(m_files);
    AddPage(m_language);
}

CPrefsSheet::~CPrefsSheet() = default;

void CPrefsSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    OkButton()->setText(TranslateText(QStringLiteral("OK")));
    CancelButton()->setText(TranslateText(QStringLiteral("Cancel")));
    HelpButton()->setText(TranslateText(QStringLiteral("Help")));
    // The communications page sets its translated texts as it is shown: set them now too, so the
    // sheet is sized once for every page and keeps its size between tabs.
    m_comms->TranslateTexts();
    SetActivePage(m_misc);
}

bool CPrefsSheet::AskRestart()
{
    // Two spaces after the first full stop, as the translation table has it.
    const QString text =
        TranslateText(QStringLiteral("You will need to restart Trelvix before changes can take affect.  "
                                     "Would you like to restart Trelvix now?"));
    return Prompt::current().yesNo(text, TranslateText(QStringLiteral("Restart Trelvix")),
                                   Prompt::Icon::Question) == Prompt::Answer::Yes;
}

void CPrefsSheet::EndForRestart()
{
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Miscellaneous Restart"), 1);
    m_host.SetRestart(true);
    m_endedForRestart = true;
    EndDialog(QDialog::Rejected);
}

int OpenPreferences(PrefsHost& host, const std::function<int(CPrefsSheet&)>& run)
{
    int result = QDialog::Rejected;
    const std::uint64_t failures = Profile::WriteFailures();
    {
        // Owned by the main window, as a sheet opened without a parent is on the desktop the program
        // was made for: the window system keeps it over that window while the boxes of its pages
        // (which belong to the main window) are up, instead of letting it fall behind.
        CPrefsSheet sheet(TranslateText(QStringLiteral("Application Preferences")), host.MainWindow(), 0,
                          host);
        result = run ? run(sheet) : sheet.DoModal();
        // Preferences the profile did not keep are told once; a restart for them would lose them, so
        // it is not made.
        if (Profile::WriteFailures() != failures) {
            host.SetRestart(false);
            const QString path = Profile::StorePath();
            Prompt::current().warning(TranslateText(QStringLiteral("Could not write to file!")) +
                                          QStringLiteral("\n") + path + QStringLiteral("\n") +
                                          ShortWriteReason(path, 1),
                                      QStringLiteral("Trelvix"));
        }
        if (host.IsRestartSet())
            host.CloseMainWindow();
    }
    host.SetAutoConnect(
        Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Auto Connect"), 1) == 1);
    return result;
}
