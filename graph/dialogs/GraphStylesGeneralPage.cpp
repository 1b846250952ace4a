#include "graph/dialogs/GraphStylesGeneralPage.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/ControlId.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/PageControls.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

namespace k = graphkeys;
using Field = std::uint8_t GraphOptions::*;

struct CheckField
{
    Field field;
    int id;
    const char* text;
    const char* section;
    const char* key;
};

// The check fields, in the page's order.
const CheckField kChecks[] = {
    {&GraphOptions::displayAlarms, CGraphStylesGeneralPage::IDC_DISPLAY_ALARMS, "Display Alarm Indicators",
     k::kStyle, k::kDisplayAlarms},
    {&GraphOptions::axisLabels, CGraphStylesGeneralPage::IDC_AXIS_LABELS, "Labels on Y axis", k::kMainPrefs,
     k::kAxisLabels},
    {&GraphOptions::printBlackWhite, CGraphStylesGeneralPage::IDC_PRINT_BW,
     "Always Print in Black and White Mode", k::kMainPrefs, k::kPrintBlackWhite},
    {&GraphOptions::verticalGrid, CGraphStylesGeneralPage::IDC_VERTICAL_GRID, "Vertical", k::kMainPrefs,
     k::kVerticalGrid},
    {&GraphOptions::horizontalGrid, CGraphStylesGeneralPage::IDC_HORIZONTAL_GRID, "Horizontal", k::kMainPrefs,
     k::kHorizontalGrid},
    {&GraphOptions::cursorLines, CGraphStylesGeneralPage::IDC_CURSOR_LINES, "Cursor Guide Lines",
     k::kMainPrefs, k::kCursorLines},
    {&GraphOptions::dayTransition, CGraphStylesGeneralPage::IDC_DAY_TRANSITION, "Show Day Transition",
     k::kMainPrefs, k::kDayTransition},
    {&GraphOptions::snapCursor, CGraphStylesGeneralPage::IDC_SNAP_CURSOR, "Snap Cursor to Data Point",
     k::kMainPrefs, k::kSnapCursor},
    {&GraphOptions::showLabels, CGraphStylesGeneralPage::IDC_SHOW_LABELS, "Show Labels", k::kMainPrefs,
     k::kShowLabels},
    {&GraphOptions::showEvents, CGraphStylesGeneralPage::IDC_SHOW_EVENTS, "Show Events", k::kMainPrefs,
     k::kShowEvents},
};

struct RadioField
{
    Field field;
    const char* group;
    std::pair<int, const char*> radios[3]; // an id of 0 ends the list
    const char* section;
    const char* key;
};

// The radio fields; the zoom type (last) stores the horizontal-only byte, not its radio index.
const RadioField kRadios[] = {
    {&GraphOptions::borderStyle,
     "Border Style",
     {{CGraphStylesGeneralPage::IDC_NO_BORDER, "No Border"},
      {CGraphStylesGeneralPage::IDC_LINE_BORDER, "Line"}},
     k::kStyle,
     k::kBorderStyle},
    {&GraphOptions::viewingStyle,
     "Viewing Style",
     {{CGraphStylesGeneralPage::IDC_COLOUR, "Colour"},
      {CGraphStylesGeneralPage::IDC_MONOCHROME, "Monochrome"},
      {CGraphStylesGeneralPage::IDC_MONO_SYMBOLS, "Monochrome + Symbols"}},
     k::kStyle,
     k::kViewingStyle},
    {&GraphOptions::traceThickness,
     "Trace Thickness",
     {{CGraphStylesGeneralPage::IDC_THIN, "Thin"},
      {CGraphStylesGeneralPage::IDC_MEDIUM, "Medium"},
      {CGraphStylesGeneralPage::IDC_THICK, "Thick"}},
     k::kStyle,
     k::kTraceThickness},
    {&GraphOptions::plotMethod,
     "Plot Style",
     {{CGraphStylesGeneralPage::IDC_ANNOTATIONS, "Annotations"},
      {CGraphStylesGeneralPage::IDC_DATA_POINTS, "Data Points"},
      {CGraphStylesGeneralPage::IDC_PLOT_NONE, "None"}},
     k::kMainPrefs,
     k::kPlotMethod},
    {&GraphOptions::dateAlignment,
     "Graph Date Alignment",
     {{CGraphStylesGeneralPage::IDC_DATE_HORIZONTAL, "Horizontal"},
      {CGraphStylesGeneralPage::IDC_DATE_VERTICAL, "Vertical"}},
     k::kMainPrefs,
     k::kDateAlignment},
    {&GraphOptions::zoomType,
     "Zoom Type",
     {{CGraphStylesGeneralPage::IDC_ZOOM_H, "Horizontal Only"},
      {CGraphStylesGeneralPage::IDC_ZOOM_HV, "Horizontal and Vertical"}},
     k::kMainPrefs,
     k::kZoomType},
};
constexpr std::size_t kZoomRadio = std::size(kRadios) - 1;

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

CGraphStylesGeneralPage::CGraphStylesGeneralPage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("General")), parent)
{
    auto* grid = new QGridLayout(this);
    int slot = 0;
    for (const RadioField& r : kRadios) {
        QGroupBox* box = Group(this, 0, S(r.group));
        auto* group = new QButtonGroup(this);
        auto* layout = new QVBoxLayout(box);
        int index = 0;
        for (const auto& [id, text] : r.radios)
            if (id != 0)
                layout->addWidget(Radio(box, group, index++, id, S(text)));
        layout->addStretch(1);
        m_radioGroups << group;
        grid->addWidget(box, slot / 3, slot % 3);
        ++slot;
    }
    QGroupBox* gridLines = Group(this, 0, QStringLiteral("Grid Lines"));
    auto* gridLayout = new QVBoxLayout(gridLines);
    auto* others = new QVBoxLayout;
    for (const CheckField& c : kChecks) {
        const bool isGrid = c.id == IDC_VERTICAL_GRID || c.id == IDC_HORIZONTAL_GRID;
        QCheckBox* box = Check(isGrid ? static_cast<QWidget*>(gridLines) : this, c.id, S(c.text));
        (isGrid ? gridLayout : others)->addWidget(box);
        m_checks << box;
    }
    gridLayout->addStretch(1);
    grid->addWidget(gridLines, 2, 0);
    grid->addLayout(others, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);
    ApplyLanguageFont(this);
}

void CGraphStylesGeneralPage::show(const GraphOptions& o)
{
    for (qsizetype i = 0; i < m_checks.size(); ++i)
        m_checks[i]->setChecked(o.*kChecks[i].field != 0);
    for (std::size_t i = 0; i < std::size(kRadios); ++i) {
        const int value = o.*kRadios[i].field;
        SetRadioIndex(m_radioGroups[qsizetype(i)],
                      i == kZoomRadio ? graphdialogs::ZoomRadioFromEntry(value) : value);
    }
}

void CGraphStylesGeneralPage::read(GraphOptions& o) const
{
    for (qsizetype i = 0; i < m_checks.size(); ++i)
        o.*kChecks[i].field = m_checks[i]->isChecked() ? 1 : 0;
    for (std::size_t i = 0; i < std::size(kRadios); ++i) {
        const int radio = std::max(0, RadioIndex(m_radioGroups[qsizetype(i)]));
        o.*kRadios[i].field = std::uint8_t(i == kZoomRadio ? graphdialogs::ZoomEntryFromRadio(radio) : radio);
    }
}

void CGraphStylesGeneralPage::SetData(GraphOptions* options)
{
    m_options = options;
    show(*options);
}

void CGraphStylesGeneralPage::GetData()
{
    if (m_options)
        read(*m_options);
}

void CGraphStylesGeneralPage::RestoreDefaults()
{
    // The view's defaults read the same entries (the zoom type as its horizontal-only bit).
    GraphState defaults;
    graphstate::LoadGraphPrefs(defaults, GetLanguageNumber());
    show(defaults.options);
}

void CGraphStylesGeneralPage::SaveDefaults()
{
    GraphOptions o;
    read(o);
    for (const CheckField& c : kChecks)
        Profile::WriteInt(S(c.section), S(c.key), o.*c.field);
    for (const RadioField& r : kRadios)
        Profile::WriteInt(S(r.section), S(r.key), o.*r.field);
}

void CGraphStylesGeneralPage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
