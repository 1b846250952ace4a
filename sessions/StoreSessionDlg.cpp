#include "sessions/StoreSessionDlg.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/ControlId.h"
#include "controls/LiteralText.h"
#include "sessions/FileChooser.h"
#include "tables/Translation.h"

namespace {

// Dialog units of the dialog's font to pixels: 4 horizontal units are the average character width,
// 8 vertical units the character height.
struct DialogUnits
{
    double x;
    double y;
    QRect rect(int left, int top, int width, int height) const
    {
        return QRect(int(left * x + 0.5), int(top * y + 0.5), int(width * x + 0.5), int(height * y + 0.5));
    }
};

DialogUnits UnitsOf(const QFont& font)
{
    const QFontMetricsF m(font);
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double averageWidth = m.horizontalAdvance(sample) / sample.size();
    return {averageWidth / 4.0, m.height() / 8.0};
}

} // namespace

CStoreSessionDlg::CStoreSessionDlg(QWidget* parent) : QDialog(parent)
{
    build();
}

void CStoreSessionDlg::build()
{
    setWindowTitle(QStringLiteral("Store Session"));
    SetControlId(this, IDD);
    const DialogUnits du = UnitsOf(font());

    auto* box = new QGroupBox(QStringLiteral("How would you like to store session (*.qrg) files?"), this);
    box->setGeometry(du.rect(7, 7, 314, 129));

    auto* same = new QRadioButton(QStringLiteral("In same directory as Qel File"), this);
    SetControlId(same, IDC_SAME_FOLDER);
    same->setGeometry(du.rect(35, 27, 106, 10));
    m_defaultRadio = new QRadioButton(QStringLiteral("Use default location"), this);
    SetControlId(m_defaultRadio, IDC_DEFAULT_FOLDER);
    m_defaultRadio->setGeometry(du.rect(35, 58, 279, 10));
    auto* other = new QRadioButton(this);
    SetControlId(other, IDC_OTHER_FOLDER);
    other->setGeometry(du.rect(35, 89, 9, 10));
    m_group = new QButtonGroup(this);
    m_group->addButton(same, 0);
    m_group->addButton(m_defaultRadio, 1);
    m_group->addButton(other, 2);

    m_edit = new QLineEdit(this);
    SetControlId(m_edit, IDC_FOLDER);
    m_edit->setGeometry(du.rect(49, 86, 209, 14));
    m_edit->installEventFilter(this);

    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    SetControlId(browse, IDC_BROWSE);
    browse->setGeometry(du.rect(265, 86, 50, 14));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CStoreSessionDlg::OnBrowse);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK_BUTTON);
    ok->setGeometry(du.rect(138, 114, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        UpdateData(true);
        accept();
    });

    setFixedSize(du.rect(0, 0, 328, 143).size());
}

int CStoreSessionDlg::DoModal()
{
    OnInitDialog();
    const int result = exec();
    if (result != QDialog::Accepted)
        UpdateData(true); // Escape: the visible choice still goes to the caller
    return result;
}

void CStoreSessionDlg::OnInitDialog()
{
    UpdateData(false);
    m_defaultRadio->setText(QStringLiteral("%1 (%2)").arg(
        TranslateText(QStringLiteral("Use default location")), LiteralText(m_defaultFolder)));
    m_group->button(0)->setFocus();
    m_initialised = true;
}

void CStoreSessionDlg::UpdateData(bool save)
{
    if (save) {
        m_folder = m_edit->text();
        m_choice = std::max(0, m_group->checkedId());
    } else {
        m_edit->setText(m_folder);
        if (QAbstractButton* b = m_group->button(m_choice >= 0 && m_choice <= 2 ? m_choice : 0))
            b->setChecked(true);
    }
}

void CStoreSessionDlg::OnBrowse()
{
    UpdateData(true);
    m_choice = 2;
    QString folder;
    if (FileChooser::current().ChooseFolder(m_folder, this, folder)) {
        m_folder = folder;
        UpdateData(false);
    }
}

void CStoreSessionDlg::OnFolderEditFocus()
{
    UpdateData(true);
    m_choice = 2;
    UpdateData(false);
}

bool CStoreSessionDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The user clicking or tabbing into the field; the focus the dialog gives on showing is not a choice.
    if (watched == m_edit && event->type() == QEvent::FocusIn && m_initialised) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
            reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            OnFolderEditFocus();
    }
    return QDialog::eventFilter(watched, event);
}
