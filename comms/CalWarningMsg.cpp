/*
 * Builds the calibration-due box with English placeholder texts, puts in the translated texts and
 * the caller's message on its first show, and on Close stores the check box's state as the profile
 * value for the warning kind.
 */
#include "comms/CalWarningMsg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

CCalWarningMsg::CCalWarningMsg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    m_text = new QLabel(QStringLiteral("Warning -- User Calibration Due"), this);
    SetControlId(m_text, 1493);
    m_text->setAlignment(Qt::AlignCenter);
    m_check = new QCheckBox(QStringLiteral("Do not show this warning again"), this);
    SetControlId(m_check, 1494);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(m_close, 1);
    m_close->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_check);
    row->addStretch();
    row->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(row);

    // Only the Close button goes through OnOK; closing the box any other way writes no profile
    // value.
    connect(m_close, &QPushButton::clicked, this, &CCalWarningMsg::OnOK);
}

void CCalWarningMsg::OnInitDialog()
{
    // Set first, so a direct call before the first show keeps setVisible from running it again.
    m_initialised = true;
    setWindowTitle(TranslateText(QStringLiteral("Warning!")));
    m_close->setText(TranslateText(QStringLiteral("Close")));
    m_shownText = m_messageText;
    m_check->setText(TranslateText(QStringLiteral("Do not show this warning again")));
    m_text->setText(m_shownText);
    m_check->setChecked(m_doNotShow);
}

void CCalWarningMsg::setVisible(bool visible)
{
    // Only the first show fills the texts, so a message set after that is not shown.
    if (visible && !m_initialised)
        OnInitDialog();
    QDialog::setVisible(visible);
}

void CCalWarningMsg::OnOK()
{
    // The box keeps the choice, but the check box is set from it only in OnInitDialog, on the
    // first show.
    m_doNotShow = m_check->isChecked();
    const int value = m_doNotShow ? 0 : 1;
    if (m_kind == UserCalibration)
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("User cal warning"), value);
    else if (m_kind == FactoryCalibration)
        Profile::WriteInt(QStringLiteral("Communications"), QStringLiteral("Factory cal warning"), value);
    accept();
}
