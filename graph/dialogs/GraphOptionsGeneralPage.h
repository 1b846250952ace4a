#pragma once
// The General page of the graph options: chart titles, gas statistics, negative suppression, the
// session origin ("Origin...") and, for averaged or Type A sessions, the gas action level and sensor
// decay compensation. The page edits the caller's records in place (SetData / GetData).

#include <QString>

#include "controls/PropertyPage.h"
#include "graph/records/GraphState.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CGraphOptionsGeneralPage : public CPropertyPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 9101; // the page's own id (pages have no template of their own here)
    static constexpr int kHelpTopic = 10;
    static constexpr int IDC_MAIN_TITLE = 1212;
    static constexpr int IDC_SUB_TITLE = 1213;
    static constexpr int IDC_MAIN_TITLE_LABEL = 1375;
    static constexpr int IDC_SUB_TITLE_LABEL = 1376;
    static constexpr int IDC_STATS_GROUP = 1402;
    static constexpr int IDC_SHOW_STATS = 1403;
    static constexpr int IDC_SCREEN_DATA = 1404;
    static constexpr int IDC_ENTIRE_SESSION = 1405;
    static constexpr int IDC_SUPPRESS_NEGATIVE = 1523;
    static constexpr int IDC_ORIGIN = 1526;
    static constexpr int IDC_ACTION_GROUP = 1399;
    static constexpr int IDC_GAS_ACTION = 1395;
    static constexpr int IDC_ACTION_LEVEL = 1394;
    static constexpr int IDC_SENSOR_DECAY = 1396;
    static constexpr int IDC_DECAY_START = 1397;
    static constexpr int IDC_DECAY_END = 1398;
    static constexpr int IDC_DECAY_START_LABEL = 1400;
    static constexpr int IDC_DECAY_END_LABEL = 1401;

    explicit CGraphOptionsGeneralPage(QWidget* parent = nullptr);

    void SetData(GraphOptions* options, GasActionRecord* gasAction, OleDateTime* sessionStart,
                 bool showAction);
    void GetData();
    void OnOrigin();
    // Controls <-> members.
    void UpdateData(bool save);
    // The statistics settings the dialog's default buttons read and set.
    void SetStatistics(bool show, int scope, bool suppress);

    void OnSetActive() override;

    int m_gasActionFlag = 0;
    double m_gasActionLevel = 0.0;
    int m_sensorDecayFlag = 0;
    double m_decayEndLevel = 0.0;
    QString m_mainTitle;
    int m_suppressNegative = 0;
    int m_statisticsScope = 0; // radio index: 0 "Use Screen Data Only", 1 "Use Entire Session"
    int m_showGasStatistics = 0;
    QString m_subTitle;
    double m_decayStartLevel = 0.0;

private:
    void applyEnabling();

    GraphOptions* m_options = nullptr;
    GasActionRecord* m_gasAction = nullptr;
    OleDateTime* m_sessionStart = nullptr;

    QLineEdit* m_mainTitleEdit = nullptr;
    QLineEdit* m_subTitleEdit = nullptr;
    QCheckBox* m_showStats = nullptr;
    QButtonGroup* m_scope = nullptr;
    QCheckBox* m_suppress = nullptr;
    QPushButton* m_origin = nullptr;
    QGroupBox* m_actionGroup = nullptr;
    QCheckBox* m_gasActionCheck = nullptr;
    QLineEdit* m_actionLevelEdit = nullptr;
    QCheckBox* m_decayCheck = nullptr;
    QLineEdit* m_decayStartEdit = nullptr;
    QLineEdit* m_decayEndEdit = nullptr;
};
