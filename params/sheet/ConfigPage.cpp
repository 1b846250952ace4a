#include "params/sheet/ConfigPage.h"

#include "params/sheet/ConfigSheet.h"

CConfigPage::CConfigPage(int templateId, const QString& title, QWidget* parent)
    : CPropertyPage(templateId, title, parent)
{
}

CConfigSheet* CConfigPage::ConfigSheet() const
{
    return qobject_cast<CConfigSheet*>(Sheet());
}

std::uint8_t CConfigPage::ArePagesBuilt() const
{
    const CConfigSheet* sheet = ConfigSheet();
    return sheet ? sheet->ArePagesBuilt() : 0;
}
