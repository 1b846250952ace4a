/*
 * Runs a modal dialog that asks for one serial number. DoModal first calls OnInitDialog, which
 * applies the host's language font and fills the box with m_serial. It then runs the event loop.
 * OK goes to accept, which reads the text through ReadSerial. Bad text shows a prompt and keeps
 * the dialog open. A valid number is stored in m_serial and the dialog closes, so callers read
 * m_serial only after an accepted result.
 */
#include "graph/InsertSN.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/GraphHost.h"
#include "graph/dialogs/DialogButtons.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

CInsertSN::CInsertSN(QWidget* parent) : QDialog(parent)
{
    SetControlId(this, IDD);
    setWindowTitle(TranslateText(QStringLiteral("New Serial Num")));
    m_value = new QLineEdit(this);
    SetControlId(m_value, IDC_SERIAL);
    QPushButton* ok = MakeDialogButton(this, 1, true);
    QPushButton* cancel = MakeDialogButton(this, 2, false);
    ok->setText(TranslateText(QStringLiteral("OK")));
    cancel->setText(TranslateText(QStringLiteral("Cancel")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TranslateText(QStringLiteral("Serial Number:")), this));
    layout->addWidget(m_value);
    layout->addLayout(DialogButtonRow({}, {ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &CInsertSN::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CInsertSN::DoModal()
{
    OnInitDialog();
    return exec();
}

void CInsertSN::OnInitDialog()
{
    if (GraphHost* host = GraphHost::current())
        host->ApplyLanguageFont(this);
    // The preset is formatted in the same default locale that accept reads the text back with.
    m_value->setText(QLocale().toString(m_serial));
    m_value->selectAll();
}

bool CInsertSN::ReadSerial(const QString& text, const QLocale& locale, std::uint32_t& serial)
{
    const QString t = text.trimmed();
    // Surrounding blanks are trimmed first, so " 42 " gives 42. A leading sign is refused before
    // the conversion, so "-1" and "+5" both fail.
    if (t.isEmpty() || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return false;
    bool ok = false;
    const qulonglong value = locale.toULongLong(t, &ok);
    // The bound is 2^32 - 1. For example, 4294967295 passes and 4294967296 fails.
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    serial = std::uint32_t(value);
    return true;
}

void CInsertSN::accept()
{
    std::uint32_t serial = 0;
    // On failure the dialog stays open and focus returns to the box. m_serial keeps its previous
    // value.
    if (!ReadSerial(m_value->text(), QLocale(), serial)) {
        Prompt::current().information(TranslateText(QStringLiteral("Enter a positive integer.")));
        m_value->setFocus();
        return;
    }
    // m_serial changes only here, before the base accept closes the dialog with an accepted
    // result.
    m_serial = serial;
    QDialog::accept();
}
