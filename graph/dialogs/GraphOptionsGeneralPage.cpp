#include "graph/dialogs/GraphOptionsGeneralPage.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/dialogs/OriginDlg.h"
#include "graph/dialogs/PageControls.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

constexpr int kTitleChars = 250;

} // namespace

CGraphOptionsGeneralPage::CGraphOptionsGeneralPage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("General")), parent)
{
    m_mainTitleEdit = new QLineEdit(this);
    SetControlId(m_mainTitleEdit, IDC_MAIN_TITLE);
    m_mainTitleEdit->setMaxLength(kTitleChars);
    m_subTitleEdit = new QLineEdit(this);
    SetControlId(m_subTitleEdit, IDC_SUB_TITLE);
    m_subTitleEdit->setMaxLength(kTitleChars);

    QGroupBox* stats = Group(this, IDC_STATS_GROUP, QStringLiteral("Gas Statistics"));
    m_showStats = Check(stats, IDC_SHOW_STATS, QStringLiteral("Show Gas Statistics"));
    m_scope = new QButtonGroup(this);
    QRadioButton* screen = Radio(stats, m_scope, 0, IDC_SCREEN_DATA, QStringLiteral("Use Screen Data Only"));
    QRadioButton* whole = Radio(stats, m_scope, 1, IDC_ENTIRE_SESSION, QStringLiteral("Use Entire Session"));
    auto* statsLayout = new QVBoxLayout(stats);
    statsLayout->addWidget(m_showStats);
    statsLayout->addWidget(screen);
    statsLayout->addWidget(whole);

    m_suppress = Check(this, IDC_SUPPRESS_NEGATIVE, QStringLiteral("Suppress Negative"));
    m_origin = new QPushButton(TranslateText(QStringLiteral("Origin...")), this);
    SetControlId(m_origin, IDC_ORIGIN);

    m_actionGroup = Group(this, IDC_ACTION_GROUP, QStringLiteral("Action Level / Decay Compensation"));
    m_gasActionCheck = Check(m_actionGroup, IDC_GAS_ACTION, QStringLiteral("Gas Action Level:"));
    m_actionLevelEdit = NumberEdit(m_actionGroup, IDC_ACTION_LEVEL);
    m_decayCheck = Check(m_actionGroup, IDC_SENSOR_DECAY, QStringLiteral("Apply Sensor Decay"));
    m_decayStartEdit = NumberEdit(m_actionGroup, IDC_DECAY_START);
    m_decayEndEdit = NumberEdit(m_actionGroup, IDC_DECAY_END);
    auto* action = new QGridLayout(m_actionGroup);
    action->addWidget(m_gasActionCheck, 0, 0);
    action->addWidget(m_actionLevelEdit, 0, 1);
    action->addWidget(m_decayCheck, 1, 0, 1, 2);
    action->addWidget(Label(m_actionGroup, IDC_DECAY_START_LABEL, QStringLiteral("Start Level:")), 2, 0);
    action->addWidget(m_decayStartEdit, 2, 1);
    action->addWidget(Label(m_actionGroup, IDC_DECAY_END_LABEL, QStringLiteral("End Level:")), 3, 0);
    action->addWidget(m_decayEndEdit, 3, 1);

    auto* titles = new QGridLayout;
    titles->addWidget(Label(this, IDC_MAIN_TITLE_LABEL, QStringLiteral("Main Title")), 0, 0);
    titles->addWidget(m_mainTitleEdit, 0, 1);
    titles->addWidget(Label(this, IDC_SUB_TITLE_LABEL, QStringLiteral("Sub-Title")), 1, 0);
    titles->addWidget(m_subTitleEdit, 1, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(stats);
    left->addWidget(m_suppress);
    left->addWidget(m_origin, 0, Qt::AlignLeft);
    left->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(m_actionGroup, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titles);
    layout->addLayout(columns, 1);

    connect(m_gasActionCheck, &QCheckBox::clicked, this, [this] {
        UpdateData(true);
        applyEnabling();
    });
    connect(m_decayCheck, &QCheckBox::clicked, this, [this] {
        UpdateData(true);
        applyEnabling();
    });
    connect(m_origin, &QPushButton::clicked, this, &CGraphOptionsGeneralPage::OnOrigin);
    ApplyLanguageFont(this);
}

void CGraphOptionsGeneralPage::SetData(GraphOptions* options, GasActionRecord* gasAction,
                                       OleDateTime* sessionStart, bool showAction)
{
    m_options = options;
    m_gasAction = gasAction;
    m_sessionStart = sessionStart;
    m_actionGroup->setVisible(showAction);
    m_gasActionFlag = gasAction->gasActionFlag ? 1 : 0;
    m_sensorDecayFlag = gasAction->sensorDecayFlag ? 1 : 0;
    m_gasActionLevel = gasAction->gasActionLevel;
    m_decayStartLevel = gasAction->decayStartLevel;
    m_decayEndLevel = gasAction->decayEndLevel;
    m_showGasStatistics = options->showGasStatistics ? 1 : 0;
    m_statisticsScope = options->statisticsScope ? 1 : 0;
    m_suppressNegative = options->negativeSuppress ? 1 : 0;
    m_mainTitle = FieldText(options->mainTitle, kTitleChars);
    m_subTitle = FieldText(options->subTitle, kTitleChars);
    UpdateData(false);
    applyEnabling();
}

void CGraphOptionsGeneralPage::GetData()
{
    if (!m_options || !m_gasAction)
        return;
    UpdateData(true);
    m_gasAction->gasActionFlag = std::uint8_t(m_gasActionFlag ? 1 : 0);
    m_gasAction->gasActionLevel = m_gasActionLevel;
    m_gasAction->sensorDecayFlag = std::uint8_t(m_sensorDecayFlag ? 1 : 0);
    m_gasAction->decayEndLevel = m_decayEndLevel;
    m_gasAction->decayStartLevel = m_decayStartLevel;
    SetFieldText(m_options->mainTitle, m_mainTitle);
    SetFieldText(m_options->subTitle, m_subTitle);
    m_options->negativeSuppress = std::uint8_t(m_suppressNegative ? 1 : 0);
    m_options->statisticsScope = std::uint8_t(m_statisticsScope ? 1 : 0);
    m_options->showGasStatistics = std::uint8_t(m_showGasStatistics ? 1 : 0);
}

void CGraphOptionsGeneralPage::UpdateData(bool save)
{
    if (save) {
        m_mainTitle = m_mainTitleEdit->text();
        m_subTitle = m_subTitleEdit->text();
        m_showGasStatistics = m_showStats->isChecked() ? 1 : 0;
        m_statisticsScope = std::max(0, RadioIndex(m_scope));
        m_suppressNegative = m_suppress->isChecked() ? 1 : 0;
        m_gasActionFlag = m_gasActionCheck->isChecked() ? 1 : 0;
        m_sensorDecayFlag = m_decayCheck->isChecked() ? 1 : 0;
        m_gasActionLevel = NumberOf(m_actionLevelEdit->text());
        m_decayStartLevel = NumberOf(m_decayStartEdit->text());
        m_decayEndLevel = NumberOf(m_decayEndEdit->text());
        return;
    }
    m_mainTitleEdit->setText(m_mainTitle);
    m_subTitleEdit->setText(m_subTitle);
    m_showStats->setChecked(m_showGasStatistics != 0);
    SetRadioIndex(m_scope, m_statisticsScope);
    m_suppress->setChecked(m_suppressNegative != 0);
    m_gasActionCheck->setChecked(m_gasActionFlag != 0);
    m_decayCheck->setChecked(m_sensorDecayFlag != 0);
    m_actionLevelEdit->setText(NumberText(m_gasActionLevel));
    m_decayStartEdit->setText(NumberText(m_decayStartLevel));
    m_decayEndEdit->setText(NumberText(m_decayEndLevel));
}

void CGraphOptionsGeneralPage::SetStatistics(bool show, int scope, bool suppress)
{
    UpdateData(true);
    m_showGasStatistics = show ? 1 : 0;
    m_statisticsScope = scope ? 1 : 0;
    m_suppressNegative = suppress ? 1 : 0;
    UpdateData(false);
}

void CGraphOptionsGeneralPage::applyEnabling()
{
    m_decayStartEdit->setEnabled(m_sensorDecayFlag != 0);
    m_decayEndEdit->setEnabled(m_sensorDecayFlag != 0);
    m_actionLevelEdit->setEnabled(m_gasActionFlag != 0);
}

void CGraphOptionsGeneralPage::OnOrigin()
{
    if (!m_sessionStart)
        return;
    COriginDlg dlg(this);
    dlg.m_date = *m_sessionStart;
    dlg.m_time = *m_sessionStart;
    dlg.DoModal();
    if (!dlg.m_confirmed)
        return;
    OleDateTime start = dlg.NewStart();
    // Valid only when the picked fields make a date that reads back the same.
    const bool same = start.isValid() && start.year() == dlg.m_date.year() &&
                      start.month() == dlg.m_date.month() && start.day() == dlg.m_date.day() &&
                      start.hour() == dlg.m_time.hour() && start.minute() == dlg.m_time.minute() &&
                      start.second() == dlg.m_time.second();
    if (!same)
        start.setStatus(OleDateTime::Invalid);
    *m_sessionStart = start;
}

void CGraphOptionsGeneralPage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
