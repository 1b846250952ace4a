#include "graph/dialogs/GraphStylesDialog.h"

#include "graph/dialogs/GraphStylesColorPage.h"
#include "graph/dialogs/GraphStylesFontsPage.h"
#include "graph/dialogs/GraphStylesGeneralPage.h"

CGraphStyleSheet::CGraphStyleSheet(QWidget* parent)
    : CPropertySheet(QStringLiteral("Adjustments to Graph Appearance"), parent)
{
    m_general = new CGraphStylesGeneralPage;
    m_fonts = new CGraphStylesFontsPage;
    m_colour = new CGraphStylesColorPage;
    AddPage(m_general);
    AddPage(m_fonts);
    AddPage(m_colour);
}

CGraphStylesDialog::CGraphStylesDialog(QWidget* parent)
    : GraphSettingsDialog(QStringLiteral("Graph Styles"), parent)
{
    m_sheet = new CGraphStyleSheet(this);
    PlaceSheet(m_sheet);
    resize(700, 560);
}

void CGraphStylesDialog::OnInitDialog()
{
    GraphSettingsDialog::OnInitDialog();
    m_sheet->OnInitDialog();
    for (int i = 0; i < m_sheet->GetPageCount(); ++i)
        m_sheet->SetActivePage(i);
    m_sheet->m_general->SetData(&m_options);
    m_sheet->m_fonts->SetData(&m_overlayFonts, &m_separateFonts);
    m_sheet->m_colour->SetData(&m_colours, &m_traces, &m_axes, m_traceCount, m_mixed, m_traceAxes);
    m_sheet->SetActivePage(0);
}

void CGraphStylesDialog::OnUse()
{
    m_sheet->m_general->GetData();
    m_sheet->m_fonts->GetData();
    m_sheet->m_colour->GetData();
    accept();
}

void CGraphStylesDialog::OnSetAsDefault()
{
    m_sheet->m_general->SaveDefaults();
    m_sheet->m_fonts->SaveDefaults();
    m_sheet->m_colour->SaveDefaults();
}

void CGraphStylesDialog::OnRestoreDefaults()
{
    m_sheet->m_general->RestoreDefaults();
    m_sheet->m_fonts->RestoreDefaults();
    m_sheet->m_colour->RestoreDefaults();
}
