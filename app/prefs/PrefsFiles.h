#pragma once
// CPrefsFiles: the "Files" page (template 192): per file kind a list of up to five default folders
// and the chosen one; the CSV separators; the save prompts; how a download's sessions are opened.
//
// Profile section "File": "<kind> Default Directory 0".."4" and "<kind> Default Directory chosen"
// for the kinds .qel, .qrg, .mlg, .cfg, .csv; "Comma Separator", "Decimal Separator" and "Thousands
// Separator" lists the same way; the prompts and open options of ProfileDefaults.h; "Max age of log
// to expand" (7 days) and "Open selection classic" (0). The chosen folder of a kind is the stored
// entry at the chosen index; OK keeps that index within the five stored entries.
//
// Thread rule: user-interface thread only.

#include <QList>
#include <QLocale>

#include "controls/PropertyPage.h"

class PrefsHost;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPrefsFiles : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CPrefsFiles(PrefsHost& host);

    // The user's locale gives the default separators (tests set their own before the page is shown).
    void SetLocale(const QLocale& locale) { m_locale = locale; }

    void OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;

    // A Browse button: 1101, 1102, 1108, 1111 or 1109.
    void OnBrowse(int buttonId);

    // Appends the stored "File" entry `keyFormat` with `index` (default `defaultText`) to `combo`
    // unless it is empty.
    static void LoadListEntry(QComboBox* combo, const QString& keyFormat, int index,
                              const QString& defaultText);
    // Stores the five entries of `combo` under `keyFormat` and returns the chosen index to store.
    static int SaveList(QComboBox* combo, const QString& keyFormat);

protected:
    void OnInitDialog() override;

private:
    struct FolderKind
    {
        QString ext;       // ".qel"
        QString subFolder; // "qelFiles"
        int listId;
        int buttonId;
        QString pickerTitle;
        QComboBox* list = nullptr;
    };
    FolderKind* kindOfButton(int buttonId);
    bool takeValues(bool report); // false when a number is refused

    PrefsHost& m_host;
    QLocale m_locale;
    QList<FolderKind> m_kinds;  // in load order: .qel, .qrg, .mlg, .cfg, .csv
    QComboBox* m_comma;         // 1100
    QComboBox* m_decimal;       // 1106
    QComboBox* m_thousands;     // 1107 (hidden)
    QGroupBox* m_csvGroup;      // 1561
    QGroupBox* m_openGroup;     // 1849
    QCheckBox* m_promptQelBox;  // 1099
    QCheckBox* m_promptQrgBox;  // 1119
    QCheckBox* m_classicBox;    // 1834
    QLineEdit* m_maxAgeEdit;    // 1115 (hidden)
    QLineEdit* m_recentEdit;    // 1415
    QRadioButton* m_openRecent; // 1420: 0
    QRadioButton* m_openAll;    // 1421: 1
    QRadioButton* m_openNone;   // 1837: 2
    QLabel* m_sessionsLabel;    // 1850
    QList<QPushButton*> m_browseButtons;

    int m_promptQel;
    int m_maxAge;
    int m_promptQrg;
    int m_classic;
    int m_openOptions;
    int m_recentTotal;
};
