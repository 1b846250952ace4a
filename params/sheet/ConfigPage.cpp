/*
 * Links each parameter page to the sheet that holds it, and lays out the manufacturing page's
 * label and value rows. Both sheet queries go through ConfigSheet, so a page outside a parameter
 * sheet reads as one whose pages are not built.
 */
#include "params/sheet/ConfigPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "params/sheet/ConfigSheet.h"
#include "tables/Translation.h"

CConfigPage::CConfigPage(int templateId, const QString& title, QWidget* parent)
    : CPropertyPage(templateId, title, parent)
{
}

CConfigSheet* CConfigPage::ConfigSheet() const
{
    // Null when the page has no sheet, or when its sheet is another kind of property sheet.
    return qobject_cast<CConfigSheet*>(Sheet());
}

std::uint8_t CConfigPage::ArePagesBuilt() const
{
    const CConfigSheet* sheet = ConfigSheet();
    return sheet ? sheet->ArePagesBuilt() : 0;
}

void CConfigManufacture::BuildRows()
{
    auto* grid = new QGridLayout;
    const struct
    {
        int labelId, valueId;
        const char* label;
    } rows[] = {{IDC_UNIT_TYPE_LABEL, IDC_UNIT_TYPE, "Unit Type"},
                {IDC_FILE_LABEL, IDC_FILE, "Config File Name"},
                {IDC_FIRMWARE_LABEL, IDC_FIRMWARE, "Firmware Version"},
                {IDC_SERIAL_LABEL, IDC_SERIAL, "Serial Number"},
                {IDC_DATE_LABEL, IDC_DATE, "Date of Manufacture"},
                {IDC_LOG_USED_LABEL, IDC_LOG_USED, "Log Used"}};
    int row = 0;
    // Each row puts its translated label in column 0 and an empty value label in column 1, and
    // gives both their control ids. The values can be selected with the mouse but not edited.
    for (const auto& r : rows) {
        auto* label = new QLabel(TranslateText(QString::fromLatin1(r.label)), this);
        auto* value = new QLabel(this);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        SetControlId(label, r.labelId);
        SetControlId(value, r.valueId);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // Only the value column stretches, and the trailing stretch keeps the rows at the top.
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(24);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}
