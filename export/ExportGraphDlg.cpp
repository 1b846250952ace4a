/*
 * Builds the Export Graph form: one group holding three radio buttons (JPEG, CSV, mining CSV) and
 * two check boxes, plus OK, Cancel and Preferences buttons. Radio clicks decide which check box
 * can be used. accept copies the widget states into the public fields, which the caller reads once
 * exec returns Accepted.
 */
#include "export/ExportGraphDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "export/ExportHost.h"
#include "export/ExportPrefs.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

bool EastAsian(int language)
{
    // Languages 1, 4 and 5 form one group here; both the mining radio and its rule depend on it.
    return language == 1 || language == 4 || language == 5;
}

} // namespace

bool CExportGraphDlg::MiningShown(bool noMining, int languageNumber)
{
    // The mining radio shows only when both rules allow it: noMining false with language 2 shows
    // it, while language 4 hides it whatever noMining is.
    return !noMining && !EastAsian(languageNumber);
}

bool CExportGraphDlg::ShiftJisShown(int languageNumber)
{
    return languageNumber == 1;
}

// The caller's noMining is stored before the body runs, because the visibility rule near the end
// of the constructor reads it.
CExportGraphDlg::CExportGraphDlg(bool noMiningIn, QWidget* parent) : QDialog(parent), noMining(noMiningIn)
{
    setWindowTitle(T("Export Graph"));
    const int language = GetLanguageNumber();

    auto* group = new QGroupBox(T("Export"), this);
    SetControlId(group, IDC_GROUP);
    m_jpeg = new QRadioButton(T("Export as Jpeg"), group);
    SetControlId(m_jpeg, IDC_JPEG);
    m_csv = new QRadioButton(T("Export as Csv"), group);
    SetControlId(m_csv, IDC_CSV);
    m_mining = new QRadioButton(T("Export as Mining Csv"), group);
    SetControlId(m_mining, IDC_MINING);
    m_clipboard = new QCheckBox(T("Copy to Clipboard"), group);
    SetControlId(m_clipboard, IDC_CLIPBOARD);
    m_shiftJis = new QCheckBox(T("Use Shift-Jis Encoding"), group);
    SetControlId(m_shiftJis, IDC_SHIFT_JIS);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_jpeg);
    auto* clipRow = new QHBoxLayout;
    // The 20-pixel indent sets the clipboard box under the JPEG radio, the choice it belongs to.
    clipRow->addSpacing(20);
    clipRow->addWidget(m_clipboard);
    groupLayout->addLayout(clipRow);
    groupLayout->addWidget(m_csv);
    groupLayout->addWidget(m_mining);
    groupLayout->addWidget(m_shiftJis);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(T("OK"), QDialogButtonBox::AcceptRole);
    SetControlId(ok, 1);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(T("Cancel"), QDialogButtonBox::RejectRole);
    SetControlId(cancel, 2);
    // ActionRole does not close the dialog, so Preferences opens its own dialog on top and returns
    // here.
    QPushButton* prefs = buttons->addButton(QStringLiteral("Preferences"), QDialogButtonBox::ActionRole);
    SetControlId(prefs, IDC_PREFERENCES);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(prefs, &QPushButton::clicked, this, &CExportGraphDlg::OnExportPrefs);
    // These use clicked rather than toggled, so the setChecked calls below do not run OnRadio;
    // only user clicks do.
    connect(m_jpeg, &QRadioButton::clicked, this, [this] { OnRadio(IDC_JPEG); });
    connect(m_csv, &QRadioButton::clicked, this, [this] { OnRadio(IDC_CSV); });
    connect(m_mining, &QRadioButton::clicked, this, [this] { OnRadio(IDC_MINING); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // OnInitDialog.
    m_mining->setVisible(MiningShown(noMining, language));
    m_shiftJis->setVisible(ShiftJisShown(language));
    // CSV is the starting choice and OnRadio is not run for it, so the clipboard box is disabled
    // here by hand to match.
    m_clipboard->setEnabled(false);
    m_csv->setChecked(true);
    jpegChosen = csvChosen = miningChosen = false;
    ExportHost::current().ApplyLanguageFont(this);
}

void CExportGraphDlg::OnRadio(int id)
{
    const bool jpeg = id == IDC_JPEG;
    // JPEG enables the clipboard box and disables Shift-JIS; CSV and mining do the reverse. Check
    // states are left as they are.
    m_clipboard->setEnabled(jpeg);
    m_shiftJis->setEnabled(!jpeg);
}

void CExportGraphDlg::accept()
{
    // isChecked is read even from a disabled box, so a clipboard tick set under JPEG stays true
    // after switching to CSV.
    copyToClipboard = m_clipboard->isChecked();
    shiftJis = m_shiftJis->isChecked();
    jpegChosen = m_jpeg->isChecked();
    csvChosen = m_csv->isChecked();
    miningChosen = m_mining->isChecked();
    QDialog::accept();
}

void CExportGraphDlg::OnExportPrefs()
{
    CExportPrefs prefs(this);
    prefs.exec();
}
