/*
 * Builds the sheet's loading page: one centered, word-wrapping label with its control id, on a
 * page titled "Loading".
 */
#include "params/sheet/ConfigBlank.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "tables/Translation.h"

CConfigBlank::CConfigBlank(QWidget* parent)
    : CPropertyPage(kTemplateId, TranslateText(QStringLiteral("Loading")), parent)
{
    m_text =
        new QLabel(TranslateText(QStringLiteral("The configuration is being loaded, please wait")), this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    SetControlId(m_text, IDC_TEXT);
    auto* layout = new QVBoxLayout(this);
    // The stretches put the text above the middle: the free height splits one part above and two
    // below.
    layout->addStretch(1);
    layout->addWidget(m_text);
    layout->addStretch(2);
}
