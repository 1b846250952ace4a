/*
 * Offers two destinations for QR3 copies: a user folder (choice 0) or e-mail (choice 1). It also
 * shows a folder row that is enabled only in folder mode. OnInitDialog runs twice: once in the
 * constructor with the defaults, and again on the first show, after the caller has set choice and
 * folder. Browse and OK copy the radio state back into choice.
 */
#include "export/ExportQR3.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "platform/FileChooser.h"
#include "tables/Translation.h"

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

} // namespace

CExportQR3::CExportQR3(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(T("Export to Quorel 3"));
    auto* modeBox = new QGroupBox(this);
    m_toFile = new QRadioButton(T("Export to file..."), modeBox);
    SetControlId(m_toFile, IDC_TO_FILE);
    m_andEmail = new QRadioButton(T("Export and email...."), modeBox);
    SetControlId(m_andEmail, IDC_AND_EMAIL);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modeLayout->addWidget(m_toFile);
    modeLayout->addWidget(m_andEmail);

    auto* dirBox = new QGroupBox(this);
    m_dirLabel = new QLabel(T("Directory") + QStringLiteral(":"), dirBox);
    SetControlId(m_dirLabel, IDC_DIR_LABEL);
    m_dir = new QLabel(dirBox);
    SetControlId(m_dir, IDC_DIR);
    m_dir->setFrameShape(QFrame::StyledPanel);
    m_dir->setMinimumWidth(320);
    m_dir->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_browse = new QPushButton(T("Browse"), dirBox);
    SetControlId(m_browse, IDC_BROWSE);
    auto* dirLayout = new QGridLayout(dirBox);
    dirLayout->addWidget(m_dirLabel, 0, 0);
    dirLayout->addWidget(m_dir, 0, 1);
    dirLayout->addWidget(m_browse, 0, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &CExportQR3::OnBrowse);
    // Clicking a radio enables the folder label, text and Browse button for the folder mode and
    // disables them for e-mail.
    connect(m_toFile, &QRadioButton::clicked, this, [this] { enableFolder(true); });
    connect(m_andEmail, &QRadioButton::clicked, this, [this] { enableFolder(false); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(dirBox);
    layout->addWidget(buttons);
    // This run uses the member defaults (choice 1, empty folder), so the widgets agree with the
    // fields even before the caller sets them.
    OnInitDialog();
}

void CExportQR3::OnInitDialog()
{
    (choice == 0 ? m_toFile : m_andEmail)->setChecked(true);
    m_dir->setText(folder);
    enableFolder(choice == 0);
}

void CExportQR3::showEvent(QShowEvent* event)
{
    // The m_shown guard limits the reset to the first show, so hiding and showing again keeps what
    // the user changed.
    if (!m_shown) {
        m_shown = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CExportQR3::enableFolder(bool on)
{
    m_dirLabel->setEnabled(on);
    m_dir->setEnabled(on);
    m_browse->setEnabled(on);
}

void CExportQR3::OnBrowse()
{
    // Browse is enabled only in folder mode, so this records choice 0 before the picker opens.
    choice = m_toFile->isChecked() ? 0 : 1;
    QString picked;
    // The current folder is the picker's starting point; a cancelled pick leaves folder and label
    // unchanged.
    if (FileChooser::current().ChooseFolder(folder, this, picked)) {
        folder = picked;
        m_dir->setText(folder);
    }
}

void CExportQR3::accept()
{
    // choice is taken from the radios at OK; folder already holds the last picked value.
    choice = m_toFile->isChecked() ? 0 : 1;
    QDialog::accept();
}
