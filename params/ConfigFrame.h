#pragma once
// CConfigFrame: the parameter editor's MDI child frame (a page frame: always maximised, no caption),
// titled "Edit Parameters". While it is active the main frame's Cascade (57650) and Tile Horizontally
// (57651) do nothing. Activation and deactivation reach the view (CConfig::OnActivateView).
// Thread rule: user-interface thread only.

#include "docview/DocumentHooks.h"
#include "docview/PageFrame.h"

class CConfig;

class CConfigFrame : public CPageFrame, public CommandTarget
{
    Q_OBJECT
public:
    explicit CConfigFrame(QWidget* parent = nullptr);

    CConfig* View() const;
    bool OnCommand(int id) override;

protected:
    void OnActivateView(bool active) override;
    void closeEvent(QCloseEvent* event) override;
};
