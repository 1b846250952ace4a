#include "comms/CommsMsgDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

CCommsMsgDlg::CCommsMsgDlg(QWidget* parent, const QString& message, const QString& caption, bool showCancel)
    : QDialog(parent), m_message(message), m_caption(caption), m_showCancel(showCancel)
{
    m_text = new QLabel(QStringLiteral("Downloading Data Files "), this);
    SetControlId(m_text, 1512);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(m_cancel, 1562);
    m_icon = new QLabel(this);
    SetControlId(m_icon, 1678);
    m_icon->hide();
    m_progress = new QProgressBar(this);
    SetControlId(m_progress, 1227);
    m_progress->setTextVisible(false);
    // Busy (a moving bar) until a caller that counts its work gives the bar a range.
    m_progress->setRange(0, 0);

    auto* top = new QHBoxLayout;
    top->addWidget(m_icon);
    top->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &CCommsMsgDlg::OnCancel);
    OnInitDialog();
}

void CCommsMsgDlg::OnInitDialog()
{
    m_cancel->setText(TranslateText(QStringLiteral("Cancel")));
    setWindowTitle(m_caption);
    m_cancel->setVisible(m_showCancel);
    m_text->setText(m_message);
}

void CCommsMsgDlg::OnCancel()
{
    m_cancelled = true;
    reject();
}

void CCommsMsgDlg::SetTexts(const QString& message, const QString& caption)
{
    m_message = message;
    m_caption = caption;
    setWindowTitle(caption);
    m_text->setText(message);
}

void CCommsMsgDlg::ShowIcon(const QIcon& icon)
{
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->show();
}

LPARAM_T CCommsMsgDlg::onRegisteredMessage(const RegisteredMessage& message)
{
    if (message.id == msg::CloseDialog)
        accept();
    return 0;
}

void CCommsMsgDlg::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QDialog::customEvent(event);
}
