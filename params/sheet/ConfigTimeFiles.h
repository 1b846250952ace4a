#pragma once
// CConfigTimeFiles: the sheet's "File Operations" page (template 185). Its buttons reach the editor's
// view: "Save to File" posts command 57603, "Load from File" command 57601, and "Load Patch to
// Instrument" (shown only with service feature 1) posts the registered "Do Patch" (0, 0). Posted, so
// the view acts after the click has returned.
//
// Ownership: the view is not owned; a view gone before the post is delivered gets nothing.
// Thread rule: user-interface thread only.

#include <QPointer>

#include "params/sheet/ConfigPage.h"

class QGroupBox;
class QPushButton;

class CConfigTimeFiles : public CConfigPage
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 185;
    enum ControlId : int
    {
        IDC_SAVE = 57603,
        IDC_LOAD = 57601,
        IDC_PATCH = 1791,
        IDC_GROUP = 1352
    };

    // `view` takes the commands (a CommandTarget and a MessageReceiver).
    CConfigTimeFiles(QObject* view, bool showPatch, QWidget* parent = nullptr);

    QPushButton* SaveButton() const { return m_save; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* PatchButton() const { return m_patch; }

    void OnSave() { postCommand(IDC_SAVE); }
    void OnLoad() { postCommand(IDC_LOAD); }
    void OnPatch();

private:
    void postCommand(int id);

    QPointer<QObject> m_view;
    QGroupBox* m_group = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_patch = nullptr;
};
