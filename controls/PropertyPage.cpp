/*
 * Tags the page with its template id as control id and runs OnInitDialog at most once, guarded by
 * m_created.
 */
#include "controls/PropertyPage.h"

#include "controls/ControlId.h"

CPropertyPage::CPropertyPage(int templateId, const QString& title, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_title(title)
{
    SetControlId(this, templateId);
}

void CPropertyPage::Create()
{
    if (m_created)
        return;
    m_created = true;
    OnInitDialog();
}
