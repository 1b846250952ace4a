#pragma once
// The General page of the graph styles: plot style, grid and cursor lines, zoom type, the annotations
// shown, border and viewing style, trace thickness, date alignment and printing in black and white
// (sixteen style fields of the options record, each with its profile entry).

#include <QList>

#include "controls/PropertyPage.h"
#include "graph/records/GraphState.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;

class CGraphStylesGeneralPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9111; // the page's own id
    static constexpr int kHelpTopic = 6;
    static constexpr int IDC_DISPLAY_ALARMS = 1790;
    static constexpr int IDC_NO_BORDER = 1214;
    static constexpr int IDC_LINE_BORDER = 1215;
    static constexpr int IDC_COLOUR = 1216;
    static constexpr int IDC_MONOCHROME = 1217;
    static constexpr int IDC_MONO_SYMBOLS = 1218;
    static constexpr int IDC_THIN = 1242;
    static constexpr int IDC_MEDIUM = 1243;
    static constexpr int IDC_THICK = 1244;
    static constexpr int IDC_ANNOTATIONS = 1121;
    static constexpr int IDC_DATA_POINTS = 1122;
    static constexpr int IDC_PLOT_NONE = 1123;
    static constexpr int IDC_AXIS_LABELS = 1126;
    static constexpr int IDC_PRINT_BW = 1127;
    static constexpr int IDC_VERTICAL_GRID = 1241;
    static constexpr int IDC_HORIZONTAL_GRID = 1240;
    static constexpr int IDC_CURSOR_LINES = 1272;
    static constexpr int IDC_DATE_HORIZONTAL = 1420;
    static constexpr int IDC_DATE_VERTICAL = 1421;
    static constexpr int IDC_DAY_TRANSITION = 1533;
    static constexpr int IDC_SNAP_CURSOR = 1680;
    static constexpr int IDC_ZOOM_H = 1124;
    static constexpr int IDC_ZOOM_HV = 1125;
    static constexpr int IDC_SHOW_LABELS = 1595;
    static constexpr int IDC_SHOW_EVENTS = 1594;

    explicit CGraphStylesGeneralPage(QWidget* parent = nullptr);

    void SetData(GraphOptions* options);
    void GetData();
    void RestoreDefaults();
    void SaveDefaults();

    void OnSetActive() override;

private:
    // Record -> controls and controls -> record (the zoom radio is 0 when the byte is 1).
    void show(const GraphOptions& o);
    void read(GraphOptions& o) const;

    GraphOptions* m_options = nullptr;
    QList<QCheckBox*> m_checks;         // in the order of the check fields
    QList<QButtonGroup*> m_radioGroups; // in the order of the radio fields
};
