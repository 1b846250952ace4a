#pragma once
// The Colour page of the graph styles: graph and desk colours, the gas trace colour, a quick style
// (which replaces the colour choices) with its gradient mode, each trace's colour, and a preview
// chart of sample data in the chosen colours.
//
// The list shows one row per trace, or one per axis when the session has mixed origins or more than
// six traces; an axis row recolours the first trace drawn on that axis. The preview's random values
// come from one generator seeded once per page (SeedPreview in tests).

#include <memory>
#include <random>
#include <vector>

#include "controls/PropertyPage.h"
#include "graph/GraphView.h"
#include "graph/records/GraphState.h"

class CChart;
class CComboColorPicker;
class CIconComboBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class CGraphStylesColorPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9113; // the page's own id
    static constexpr int kHelpTopic = 8;
    static constexpr int IDC_GRAPH_BACK = 1692;
    static constexpr int IDC_GRAPH_FORE = 1224;
    static constexpr int IDC_DESK_FORE = 1225;
    static constexpr int IDC_DESK_BACK = 1226;
    static constexpr int IDC_TRACE_COLOUR = 1859;
    static constexpr int IDC_GRAPH_BACK_LABEL = 1222;
    static constexpr int IDC_GRAPH_FORE_LABEL = 1221;
    static constexpr int IDC_DESK_FORE_LABEL = 1219;
    static constexpr int IDC_DESK_BACK_LABEL = 1220;
    static constexpr int IDC_TRACE_COLOUR_LABEL = 1861;
    static constexpr int IDC_QUICK_STYLE = 1693;
    static constexpr int IDC_QUICK_STYLE_LABEL = 1781;
    static constexpr int IDC_GRADIENT = 1694;
    static constexpr int IDC_LIST = 1199;
    static constexpr int IDC_SET_TRACE_COLOUR = 1862;
    static constexpr int IDC_SYMBOL = 1197; // never filled
    static constexpr int IDC_PREVIEW = 1001;

    using Traces = std::vector<std::unique_ptr<GraphTrace>>;
    using Axes = std::vector<CGraphView::AXIS_INFO>;

    explicit CGraphStylesColorPage(QWidget* parent = nullptr);

    // `traceAxes`: each trace's axis index in the view, in trace order.
    void SetData(GraphColours* colours, Traces* traces, const Axes* axes, int traceCount, bool mixed,
                 const std::vector<int>& traceAxes);
    void GetData();
    void RestoreDefaults();
    void SaveDefaults();
    void OnSetTraceColour();
    // Record -> controls and preview.
    void Refresh();
    void SeedPreview(unsigned seed) { m_random.seed(seed); }

    void OnSetActive() override;

    CChart* Preview() const { return m_preview; }
    // The trace the selected row stands for; -1 with none.
    int SelectedTrace() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildPreview();
    void onColourChosen(int id, int index);
    void onRowChosen();

    GraphColours* m_colours = nullptr;
    Traces* m_traces = nullptr;
    std::vector<int> m_traceAxes;
    bool m_rowsAreAxes = false;
    std::mt19937 m_random;
    bool m_refreshing = false;

    CComboColorPicker* m_graphBack = nullptr;
    CComboColorPicker* m_graphFore = nullptr;
    CComboColorPicker* m_deskBack = nullptr;
    CComboColorPicker* m_deskFore = nullptr;
    CComboColorPicker* m_traceColour = nullptr;
    QComboBox* m_quickStyle = nullptr;
    QCheckBox* m_gradient = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_setTraceColour = nullptr;
    CIconComboBox* m_symbol = nullptr;
    QWidget* m_side = nullptr;
    QWidget* m_bottom = nullptr;
    CChart* m_preview = nullptr;
};
