#pragma once
// The Range page of the graph options: the y-axis range of each trace (automatic, the gas range or
// user defined with a minimum and maximum), edited on one or several rows at once, with the user's
// stored defaults per device type. Row n stands for trace n: one row per trace, or one per axis when
// the session has mixed origins or more than six traces (the view takes axis n's range from trace n).

#include <memory>
#include <vector>

#include <QList>

#include "controls/PropertyPage.h"
#include "graph/GraphView.h"

class CAxisListCtrl;
class QButtonGroup;
class QLineEdit;
class QPushButton;

class CGraphOptionsRangePage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9102; // the page's own id
    static constexpr int kHelpTopic = 11;
    static constexpr int IDC_SELECT_ALL = 1565;
    static constexpr int IDC_LIST = 1688;
    static constexpr int IDC_RANGE_GROUP = 1264;
    static constexpr int IDC_AUTOMATIC = 1131;
    static constexpr int IDC_GAS_RANGE = 1132;
    static constexpr int IDC_USER_DEFINED = 1133;
    static constexpr int IDC_MINIMUM = 1195;
    static constexpr int IDC_MAXIMUM = 1196;
    static constexpr int IDC_MIN_LABEL = 1265;
    static constexpr int IDC_MAX_LABEL = 1266;

    using Traces = std::vector<std::unique_ptr<GraphTrace>>;
    using Axes = std::vector<CGraphView::AXIS_INFO>;

    explicit CGraphOptionsRangePage(QWidget* parent = nullptr);

    void SetData(Traces* traces, int rowToSelect, const Axes* axes, bool mixed, int deviceCode);
    // Stores the shown range into every selected row's trace.
    void GetData();
    void RestoreDefaults();
    void SaveDefaults();
    void OnSelectAll();

    void OnSetActive() override;
    bool OnKillActive() override;

    int m_rangeType = 1; // 0 Automatic, 1 Gas Range, 2 User Defined
    double m_maximum = 0.0;
    double m_minimum = 0.0;

    // The rows selected, in order.
    QList<int> SelectedRows() const;
    CAxisListCtrl* List() const { return m_list; }

private:
    void fillRows();
    void UpdateData(bool save);
    void storeInto(const QList<int>& rows);
    void loadFrom(int row);
    void onSelectionChanged();
    void applyEnabling();
    GraphTrace* traceOfRow(int row) const;

    Traces* m_traces = nullptr;
    const Axes* m_axes = nullptr;
    bool m_mixed = false;
    int m_deviceCode = 0;
    int m_rowToSelect = 0;
    QList<int> m_shownRows; // the rows the page's values were loaded for
    bool m_filling = false;

    CAxisListCtrl* m_list = nullptr;
    QButtonGroup* m_type = nullptr;
    QLineEdit* m_minEdit = nullptr;
    QLineEdit* m_maxEdit = nullptr;
};
