#pragma once
// CPrefsLanguage: the "Select Language" page (template 489). Choosing another language asks for a
// restart and, on Yes, stores "Miscellaneous"/"Language Number" and ends the sheet; Set Language
// stores the chosen language at once without a restart. Every choice also puts the chart's Japanese
// resource file in use (Japanese) or sets it aside (any other language). The page has no OK step.
//
// Thread rule: user-interface thread only.

#include "controls/PropertyPage.h"

class PrefsHost;
class QComboBox;
class QGroupBox;
class QPushButton;

class CPrefsLanguage : public CPropertyPage
{
    Q_OBJECT
public:
    explicit CPrefsLanguage(PrefsHost& host);

    // List 1096: a new selection.
    void OnLanguageChanged();
    // Button 2016.
    void OnSetLanguage();

protected:
    void OnInitDialog() override;

private:
    // Moves the chart's Japanese resource file for `languageNumber`; false (reported) when it could
    // not be moved.
    bool switchChartResource(int languageNumber);

    PrefsHost& m_host;
    QGroupBox* m_group; // 1537
    int m_previous = -1;
    QComboBox* m_languages;     // 1096
    QPushButton* m_setLanguage; // 2016
};
