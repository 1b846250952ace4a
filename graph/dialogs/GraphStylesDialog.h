#pragma once
// CGraphStylesDialog ("Set Graph Styles"): how the charts of one session window look, on copies of
// the view's records and clones of its displayed traces, in a sheet of the General, Fonts and Colour
// pages. DoModal is QDialog::Accepted after "Use"; the caller takes the copies back only then. "Set
// as default" and "Restore Default Settings" run every page's SaveDefaults / RestoreDefaults and keep
// the dialog open.
// Thread rule: user-interface thread only; the dialog lives for one DoModal.

#include <memory>
#include <vector>

#include <QStringList>

#include "controls/PropertySheet.h"
#include "graph/GraphView.h"
#include "graph/dialogs/GraphSettingsDialog.h"
#include "graph/records/GraphState.h"

class CGraphStylesColorPage;
class CGraphStylesFontsPage;
class CGraphStylesGeneralPage;

class CGraphStyleSheet : public CPropertySheet
{
    Q_OBJECT
public:
    explicit CGraphStyleSheet(QWidget* parent = nullptr);

    CGraphStylesGeneralPage* m_general = nullptr;
    CGraphStylesFontsPage* m_fonts = nullptr;
    CGraphStylesColorPage* m_colour = nullptr;
};

class CGraphStylesDialog : public GraphSettingsDialog
{
    Q_OBJECT
public:
    explicit CGraphStylesDialog(QWidget* parent = nullptr);

    // The copies the caller fills before DoModal and reads after it.
    GraphOptions m_options;
    GraphFontSet m_overlayFonts;
    GraphFontSet m_separateFonts;
    GraphColours m_colours;
    GasActionRecord m_gasAction; // handed back unchanged
    int m_traceCount = 0;
    bool m_mixed = false;
    std::vector<CGraphView::AXIS_INFO> m_axes;
    std::vector<std::unique_ptr<GraphTrace>> m_traces;
    std::vector<int> m_traceAxes; // each trace's axis index in the view
    QStringList m_traceNames;

    void OnInitDialog() override;
    void OnUse() override;
    void OnSetAsDefault() override;
    void OnRestoreDefaults() override;

    CGraphStyleSheet* Sheet() const { return m_sheet; }

private:
    CGraphStyleSheet* m_sheet = nullptr;
};
