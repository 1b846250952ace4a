#pragma once
// CPrefsSheet: the "Application Preferences" sheet with its four pages, in tab order miscellaneous,
// communications, files, language. Every opening reads the profile afresh; OK stores the pages that
// were shown; Cancel stores nothing.
//
// A change that needs a restart (language, program font or size, connection log) is confirmed by the
// user; the page then stores what it must and calls EndForRestart, which writes
// "Miscellaneous"/"Miscellaneous Restart" = 1, sets the application's restart flag and ends the sheet
// as by Cancel, so no page's OK step runs. The opener (OpenPreferences) then closes the main window.
//
// Thread rule: user-interface thread only. The host outlives the sheet.

#include <functional>

#include "controls/PropertySheet.h"

class CPrefsComms;
class CPrefsFiles;
class CPrefsLanguage;
class CPrefsMisc;
class PrefsHost;

class CPrefsSheet : public CPropertySheet
{
    Q_OBJECT
public:
    // Tab indices.
    enum
    {
        kMiscPage = 0,
        kCommsPage = 1,
        kFilesPage = 2,
        kLanguagePage = 3
    };

    CPrefsSheet(const QString& caption, QWidget* parent, int firstPage, PrefsHost& host);
    ~CPrefsSheet() override;

    PrefsHost& Host() const { return m_host; }
    CPrefsComms* CommsPage() const { return m_comms; }
    CPrefsFiles* FilesPage() const { return m_files; }
    CPrefsMisc* MiscPage() const { return m_misc; }
    CPrefsLanguage* LanguagePage() const { return m_language; }

    // Button texts, then the miscellaneous page in front.
    void OnInitDialog() override;

    // The restart question of the language and miscellaneous pages; true on Yes.
    static bool AskRestart();
    // Ends the sheet for a restart the user agreed to (see above).
    void EndForRestart();
    bool IsEndedForRestart() const { return m_endedForRestart; }

private:
    PrefsHost& m_host;
    CPrefsComms* m_comms = nullptr;
    CPrefsFiles* m_files = nullptr;
    CPrefsMisc* m_misc = nullptr;
    CPrefsLanguage* m_language = nullptr;
    bool m_endedForRestart = false;
};

// What the application's Preferences command and the comms bar's Preferences item do: make the sheet,
// run it (`run`; DoModal when empty), close the main window when the restart flag was set, delete the
// sheet, then set the comms object's auto-connect from "Communications"/"Auto Connect" (default 1).
// Returns the sheet's result.
int OpenPreferences(PrefsHost& host, const std::function<int(CPrefsSheet&)>& run = {});
