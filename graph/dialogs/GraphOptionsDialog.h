#pragma once
// CGraphOptionsDialog ("Set Graph Options"): the graph options of one session window on copies of
// the view's records and clones of its displayed traces, in a sheet of the General, Range and (mixed
// origins only) Overlay pages. DoModal is QDialog::Accepted after "Use" (every page has stored its
// controls into the copies); the caller takes the copies back only then. "Set as default" and
// "Restore Default Settings" work on the profile at once and keep the dialog open.
// Thread rule: user-interface thread only; the dialog lives for one DoModal.

#include <memory>
#include <vector>

#include "controls/PropertySheet.h"
#include "graph/GraphView.h"
#include "graph/dialogs/GraphSettingsDialog.h"
#include "graph/records/GraphState.h"

class CGraphOptionsGeneralPage;
class CGraphOptionsOverlayPage;
class CGraphOptionsRangePage;

class CGraphOptionsSheet : public CPropertySheet
{
    Q_OBJECT
public:
    explicit CGraphOptionsSheet(QWidget* parent = nullptr);
    void AddOverlayPage();

    CGraphOptionsGeneralPage* m_general = nullptr;
    CGraphOptionsRangePage* m_range = nullptr;
    CGraphOptionsOverlayPage* m_overlay = nullptr; // null until added
};

class CGraphOptionsDialog : public GraphSettingsDialog
{
    Q_OBJECT
public:
    enum Page
    {
        GeneralPage = 0,
        RangePage = 1,
        OverlayPage = 2
    };

    explicit CGraphOptionsDialog(QWidget* parent = nullptr);

    // The copies the caller fills before DoModal and reads after it.
    GraphOptions m_options;
    GasActionRecord m_gasAction;
    OleDateTime m_sessionStart;
    bool m_showAction = false;
    bool m_mixed = false;
    int m_deviceCode = 0;
    std::vector<std::unique_ptr<GraphTrace>> m_traces;
    std::vector<CGraphView::AXIS_INFO> m_axes;
    int m_page = GeneralPage;
    int m_rangeRow = 0;

    void OnInitDialog() override;
    void OnUse() override;
    void OnSetAsDefault() override;
    void OnRestoreDefaults() override;

    CGraphOptionsSheet* Sheet() const { return m_sheet; }

private:
    CGraphOptionsSheet* m_sheet = nullptr;
};
