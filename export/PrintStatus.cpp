/*
 * Builds the modeless print-progress dialog and holds the process-wide user-abort flag it shares
 * with the print job. Constructing a dialog clears the flag; reject sets it, and the job polls it
 * through the static UserAbort between pages. The labels start with printf-like templates ("%s",
 * "%d") that the job reads back and fills with FillTemplate, so their texts must keep their
 * placeholders in order.
 */
#include "export/PrintStatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "controls/ControlId.h"
#include "export/ExportHost.h"

namespace {
// File-level state: the job can poll it without holding the dialog, even after the dialog is
// destroyed.
bool g_userAbort = false;
} // namespace

bool CPrintStatus::UserAbort()
{
    return g_userAbort;
}

void CPrintStatus::SetUserAbort(bool on)
{
    g_userAbort = on;
}

CPrintStatus::CPrintStatus(QWidget* parent) : QDialog(parent)
{
    // Each new dialog resets the flag, so a cancel from an earlier run doesn't stop this one.
    g_userAbort = false;
    SetControlId(this, kDialogId);
    setModal(false);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    m_jobText = new QLabel(QStringLiteral("Printing %s on %s on %s  .."), this);
    SetControlId(m_jobText, kJobTextId);
    m_jobText->setWordWrap(true);
    m_pageText = new QLabel(QStringLiteral("Page %d of %d, %s left to end .."), this);
    SetControlId(m_pageText, kPageTextId);
    m_progress = new QProgressBar(this);
    SetControlId(m_progress, kProgressId);
    m_progress->setTextVisible(false);
    m_percent = new QLabel(QStringLiteral("100 %"), this);
    SetControlId(m_percent, kPercentId);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width is set to fit the widest text, "100 %", so the bar doesn't shift as digits
    // change.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100 %")) + 4);
    auto* cancel = new QPushButton(QStringLiteral("cancel"), this);
    SetControlId(cancel, kCancelId);
    // The button goes through reject, as the Escape key does in a QDialog, so both set the abort
    // flag.
    connect(cancel, &QPushButton::clicked, this, &CPrintStatus::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_jobText, 0, 1, 1, 2);
    grid->addWidget(m_pageText, 1, 1, 1, 2);
    grid->addWidget(m_progress, 2, 1);
    grid->addWidget(m_percent, 2, 2);
    grid->addWidget(cancel, 3, 1, 1, 2, Qt::AlignHCenter);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(380);

    ExportHost::current().ApplyLanguageFont(this);
}

void CPrintStatus::reject()
{
    // The flag is set before closing, so a page loop polling after the close still sees the
    // cancel.
    g_userAbort = true;
    QDialog::reject();
}
