#pragma once
// The Overlay page of the graph options, for a session whose gases come from several origins: the
// time basis of the overlay (actual, relative from 0:0:0 or from a chosen start) and each trace's
// time offset in days, hours, minutes and seconds, edited in place cell by cell; and the single-axis
// choice, which goes to the profile at once.

#include <memory>
#include <vector>

#include "controls/PropertyPage.h"
#include "graph/records/GraphState.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CGraphOptionsOverlayPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9103; // the page's own id
    static constexpr int kHelpTopic = 12;
    static constexpr int IDC_BASIS_GROUP = 1472;
    static constexpr int IDC_ACTUAL = 1420;
    static constexpr int IDC_RELATIVE = 1421;
    static constexpr int IDC_STYLE_GROUP = 1779;
    static constexpr int IDC_FROM_ZERO = 1695;
    static constexpr int IDC_FROM_START = 1696;
    static constexpr int IDC_START_DATE = 1697;
    static constexpr int IDC_START_TIME = 1698;
    static constexpr int IDC_LIST = 1780;
    static constexpr int IDC_CELL_EDIT = 1415;
    static constexpr int IDC_SINGLE_AXIS = 1851;

    using Traces = std::vector<std::unique_ptr<GraphTrace>>;

    explicit CGraphOptionsOverlayPage(QWidget* parent = nullptr);

    void SetData(Traces* traces, GraphOptions* options);
    void GetData();
    // Opens the in-place edit over (row, column); columns 1 to 4 only.
    void EditCell(int row, int column);
    // The edit's text goes into its cell ("0" when empty) and the edit is hidden.
    void EndCellEdit();

    void OnSetActive() override;

    int m_timeBasis = 0;     // 0 Actual, 1 Relative
    int m_relativeStyle = 0; // 0 "Start from 0:0:0", 1 "Start from:"
    int m_singleAxis = 0;

    QTreeWidget* List() const { return m_list; }
    QLineEdit* CellEdit() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyEnabling();
    void setColumnWidths();

    Traces* m_traces = nullptr;
    GraphOptions* m_options = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;

    QButtonGroup* m_basis = nullptr;
    QButtonGroup* m_style = nullptr;
    QGroupBox* m_styleGroup = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QTreeWidget* m_list = nullptr;
    QLineEdit* m_edit = nullptr;
    QFrame* m_cellFrame = nullptr;
    QCheckBox* m_single = nullptr;
};
