#include "graph/dialogs/GraphOptionsDialog.h"

#include "graph/dialogs/GraphOptionsGeneralPage.h"
#include "graph/dialogs/GraphOptionsOverlayPage.h"
#include "graph/dialogs/GraphOptionsRangePage.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"

namespace {

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

CGraphOptionsSheet::CGraphOptionsSheet(QWidget* parent)
    : CPropertySheet(QStringLiteral("Adjustments to Graph Properties"), parent)
{
    m_general = new CGraphOptionsGeneralPage;
    m_range = new CGraphOptionsRangePage;
    AddPage(m_general);
    AddPage(m_range);
}

void CGraphOptionsSheet::AddOverlayPage()
{
    if (m_overlay)
        return;
    m_overlay = new CGraphOptionsOverlayPage;
    AddPage(m_overlay);
}

CGraphOptionsDialog::CGraphOptionsDialog(QWidget* parent)
    : GraphSettingsDialog(QStringLiteral("Graph Options"), parent)
{
    m_sheet = new CGraphOptionsSheet(this);
    PlaceSheet(m_sheet);
    resize(640, 520);
}

void CGraphOptionsDialog::OnInitDialog()
{
    GraphSettingsDialog::OnInitDialog();
    if (m_mixed) {
        m_sheet->AddOverlayPage();
        m_sheet->m_overlay->SetData(&m_traces, &m_options);
    }
    m_sheet->m_general->SetData(&m_options, &m_gasAction, &m_sessionStart, m_showAction);
    m_sheet->m_range->SetData(&m_traces, m_rangeRow, &m_axes, m_mixed, m_deviceCode);
    m_sheet->OnInitDialog();
    for (int i = 0; i < m_sheet->GetPageCount(); ++i)
        m_sheet->SetActivePage(i);
    const int page = m_page >= 0 && m_page < m_sheet->GetPageCount() ? m_page : GeneralPage;
    m_sheet->SetActivePage(page);
}

void CGraphOptionsDialog::OnUse()
{
    m_sheet->m_general->GetData();
    m_sheet->m_range->GetData();
    if (m_sheet->m_overlay)
        m_sheet->m_overlay->GetData();
    accept();
}

void CGraphOptionsDialog::OnSetAsDefault()
{
    namespace k = graphkeys;
    m_sheet->m_range->SaveDefaults();
    CGraphOptionsGeneralPage* general = m_sheet->m_general;
    general->UpdateData(true);
    Profile::WriteInt(S(k::kMainPrefs), S(k::kShowGasStatistics), general->m_showGasStatistics);
    Profile::WriteInt(S(k::kMainPrefs), S(k::kStatsEntireSession), general->m_statisticsScope == 0 ? 1 : 0);
    Profile::WriteInt(S(k::kMainPrefs), S(k::kNegativeSuppress), general->m_suppressNegative);
}

void CGraphOptionsDialog::OnRestoreDefaults()
{
    namespace k = graphkeys;
    m_sheet->m_range->RestoreDefaults();
    // The view's defaults of the same entries (graph defaults).
    GraphState defaults;
    graphstate::LoadGraphPrefs(defaults, 1);
    m_sheet->m_general->SetStatistics(defaults.options.showGasStatistics != 0,
                                      defaults.options.statisticsScope,
                                      defaults.options.negativeSuppress != 0);
}
