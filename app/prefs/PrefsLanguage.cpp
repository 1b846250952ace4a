/*
 * Runs the language page, which lists the languages so that each list index is a language number,
 * and acts on a choice in two ways. Picking an entry first moves the chart resource file to suit
 * that number. If the pick differs from the last one and the user agrees to restart, it stores the
 * number and ends the sheet. Set Language stores the current index with no question. m_previous
 * holds the last pick: OnInitDialog sets it and each successful pick updates it.
 */
#include "app/prefs/PrefsLanguage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/prefs/PrefsHost.h"
#include "app/prefs/PrefsRules.h"
#include "app/prefs/PrefsSheet.h"
#include "app/prefs/PrefsWidgets.h"
#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace {

// The same section and key are read when the page is filled and written by both Set Language and a
// confirmed language change.
const QString kMisc = QStringLiteral("Miscellaneous");
const QString kLanguageNumber = QStringLiteral("Language Number");

using prefs::WithControlId;

} // namespace

CPrefsLanguage::CPrefsLanguage(PrefsHost& host)
    : CPropertyPage(489, TranslateText(QStringLiteral("Select Language"))), m_host(host)
{
    m_group = WithControlId(new QGroupBox(QStringLiteral("Language"), this), 1537);
    m_languages = WithControlId(new QComboBox(m_group), 1096);
    m_setLanguage = WithControlId(new QPushButton(QStringLiteral("Set Language"), m_group), 2016);
    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_languages);
    groupLayout->addWidget(m_setLanguage);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addStretch(1);

    // activated fires only for user picks, so clearing and refilling the list in OnInitDialog
    // never runs the change handler.
    connect(m_languages, &QComboBox::activated, this, [this] { OnLanguageChanged(); });
    connect(m_setLanguage, &QPushButton::clicked, this, [this] { OnSetLanguage(); });
}

void CPrefsLanguage::OnInitDialog()
{
    m_group->setTitle(TranslateText(QStringLiteral("Language")));
    // The blocker lasts to the end of the method, so the list sends no change signals while it is
    // cleared, refilled and given its stored selection.
    const QSignalBlocker block(m_languages);
    m_languages->clear();
    m_setLanguage->setText(TranslateText(QStringLiteral("Set Language")));
    // List index and language number agree.
    for (int index = 0; index < GetLanguageCount(); ++index)
        m_languages->addItem(GetLanguageName(index));
    // A stored number outside the list leaves nothing selected, so m_previous starts at -1 and any
    // later pick counts as a change.
    prefs::SelectIndex(m_languages, Profile::GetInt(kMisc, kLanguageNumber, 0));
    m_previous = m_languages->currentIndex();
}

void CPrefsLanguage::OnSetLanguage()
{
    const int sel = m_languages->currentIndex();
    if (sel >= 0) // nothing selected names no language
        Profile::WriteInt(kMisc, kLanguageNumber, sel);
}

bool CPrefsLanguage::switchChartResource(int languageNumber)
{
    // Language 1 moves the file from its set-aside name to its in-use name, and any other number
    // moves it the other way.
    const prefs::FileMove move = prefs::ChartResourceMove(languageNumber);
    const QDir install(m_host.InstallFolder());
    const QString from = install.filePath(move.from);
    const QString to = install.filePath(move.to);
    QFile source(from);
    // Opening the file only tests that the source exists and can be read; a missing source counts
    // as success, so the language choice goes on.
    if (!source.open(QIODevice::ReadOnly))
        return true; // not there: nothing to move
    source.close();
    // An existing target is never overwritten: it fails like a failed rename, and the message
    // shows the source path with native separators.
    if (QFile::exists(to) || !QFile::rename(from, to)) {
        Prompt::current().stop(TranslateText(QStringLiteral("A file could not be renamed.")) +
                                   QStringLiteral("\r\n") + QDir::toNativeSeparators(from),
                               QStringLiteral("Trelvix"));
        return false;
    }
    return true;
}

void CPrefsLanguage::OnLanguageChanged()
{
    const int sel = m_languages->currentIndex();
    // A failed move stores nothing and leaves m_previous unchanged, so the next pick is still
    // compared with the earlier choice.
    if (!switchChartResource(sel))
        return;
    if (sel != m_previous && CPrefsSheet::AskRestart()) {
        Profile::WriteInt(kMisc, kLanguageNumber, sel);
        // Inside the preferences sheet, EndForRestart writes the restart flag and ends the sheet;
        // any other host only has its restart flag set.
        if (auto* sheet = qobject_cast<CPrefsSheet*>(Sheet()))
            sheet->EndForRestart();
        else
            m_host.SetRestart(true);
    }
    // The pick is recorded even when the user said No. For example, stored 0, pick 2 and answer
    // No: m_previous becomes 2, so picking 2 again asks nothing.
    m_previous = sel;
}
