/*
 * Builds the File Operations page: three buttons in a group box, each with its control id and a
 * slot that forwards to the editor's view. Save and Load post their control ids as commands. Patch
 * posts a registered message, and its button is hidden unless the constructor's showPatch is true.
 */
#include "params/sheet/ConfigTimeFiles.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "docview/DocumentHooks.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

CConfigTimeFiles::CConfigTimeFiles(QObject* view, bool showPatch, QWidget* parent)
    : CConfigPage(kTemplateId, TranslateText(QStringLiteral("File Operations")), parent), m_view(view)
{
    m_group = new QGroupBox(TranslateText(QStringLiteral("Save/Restore Config")), this);
    m_save = new QPushButton(TranslateText(QStringLiteral("Save to File")), m_group);
    m_load = new QPushButton(TranslateText(QStringLiteral("Load from File")), m_group);
    m_patch = new QPushButton(TranslateText(QStringLiteral("Load Patch to Instrument")), m_group);
    SetControlId(m_group, IDC_GROUP);
    SetControlId(m_save, IDC_SAVE);
    SetControlId(m_load, IDC_LOAD);
    SetControlId(m_patch, IDC_PATCH);
    m_patch->setVisible(showPatch);

    auto* buttons = new QVBoxLayout(m_group);
    buttons->addWidget(m_save);
    buttons->addWidget(m_load);
    buttons->addWidget(m_patch);
    auto* row = new QHBoxLayout;
    row->addWidget(m_group);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(m_save, &QPushButton::clicked, this, &CConfigTimeFiles::OnSave);
    connect(m_load, &QPushButton::clicked, this, &CConfigTimeFiles::OnLoad);
    connect(m_patch, &QPushButton::clicked, this, &CConfigTimeFiles::OnPatch);
}

void CConfigTimeFiles::OnPatch()
{
    // Nothing is posted once the view is gone.
    if (m_view)
        PostRegisteredMessage(m_view, msg::DoPatch);
}

void CConfigTimeFiles::postCommand(int id)
{
    // The QPointer copy travels with the queued call and is checked when the call runs. A view
    // deleted in between, or one that is not a CommandTarget, gets nothing.
    QPointer<QObject> view = m_view;
    QMetaObject::invokeMethod(
        this,
        [view, id] {
            if (auto* target = dynamic_cast<CommandTarget*>(view.data()))
                target->OnCommand(id);
        },
        Qt::QueuedConnection);
}
