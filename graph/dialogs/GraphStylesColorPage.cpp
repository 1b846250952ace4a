/*
 * Edits a GraphColours record and the traces' colour codes in place, and shows the result on a
 * sample chart. SetData takes the record, traces and axes and fills the row list. Each colour
 * picker and the quick-style box writes its index straight into the record through onColourChosen,
 * which then calls Refresh to push the record back into every control and into the preview. A
 * trace's own colour changes only through "Set Trace Colour", applied to the trace that the
 * selected row maps to. RestoreDefaults and SaveDefaults read and write the style entries of the
 * profile.
 */
#include "graph/dialogs/GraphStylesColorPage.h"

#include <algorithm>
#include <chrono>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/ComboColorPicker.h"
#include "controls/ControlId.h"
#include "controls/IconComboBox.h"
#include "graph/dialogs/GraphDialogRules.h"
#include "graph/dialogs/PageControls.h"
#include "graph/records/GraphProfileKeys.h"
#include "platform/Profile.h"
#include "tables/Translation.h"

using namespace pagecontrols;

namespace {

namespace k = graphkeys;

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

constexpr int kSideWidth = 150;   // the page's right-hand column
constexpr int kBottomHeight = 85; // and its bottom row

const char* const kQuickStyles[13] = {"No Style",         "Light Inset",  "Light Shadow",  "Light Line",
                                      "Light No Border",  "Medium Inset", "Medium Shadow", "Medium Line",
                                      "Medium No Border", "Dark Inset",   "Dark Shadow",   "Dark Line",
                                      "Dark No Border"};

CComboColorPicker* Picker(QWidget* parent, int id)
{
    auto* picker = new CComboColorPicker(parent);
    SetControlId(picker, id);
    picker->Initialise();
    return picker;
}

void Select(QComboBox* box, int index)
{
    const QSignalBlocker block(box);
    // An index outside the box, such as -1 or one past its last entry, falls back to the first
    // entry. The blocked signals keep this selection from reaching the page's handlers.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

} // namespace

CGraphStylesColorPage::CGraphStylesColorPage(QWidget* parent)
    : CPropertyPage(IDD, TranslateText(QStringLiteral("Colour")), parent),
      m_random(unsigned(std::chrono::system_clock::now().time_since_epoch().count()))
{
    m_side = new QWidget(this);
    m_bottom = new QWidget(this);
    m_graphBack = Picker(m_side, IDC_GRAPH_BACK);
    m_graphFore = Picker(m_side, IDC_GRAPH_FORE);
    m_deskBack = Picker(m_side, IDC_DESK_BACK);
    m_deskFore = Picker(m_side, IDC_DESK_FORE);
    m_quickStyle = new QComboBox(m_side);
    SetControlId(m_quickStyle, IDC_QUICK_STYLE);
    for (const char* style : kQuickStyles)
        m_quickStyle->addItem(TranslateText(S(style)));
    m_gradient = Check(m_side, IDC_GRADIENT, QStringLiteral("Bitmap Gradient Mode"));
    m_symbol = new CIconComboBox(m_side);
    SetControlId(m_symbol, IDC_SYMBOL);
    m_symbol->hide();

    auto* side = new QVBoxLayout(m_side);
    side->setContentsMargins(6, 0, 0, 0);
    side->addWidget(Label(m_side, IDC_GRAPH_BACK_LABEL, QStringLiteral("Graph Background")));
    side->addWidget(m_graphBack);
    side->addWidget(Label(m_side, IDC_GRAPH_FORE_LABEL, QStringLiteral("Graph Foreground")));
    side->addWidget(m_graphFore);
    side->addWidget(Label(m_side, IDC_DESK_BACK_LABEL, QStringLiteral("Desk Background")));
    side->addWidget(m_deskBack);
    side->addWidget(Label(m_side, IDC_DESK_FORE_LABEL, QStringLiteral("Desk Foreground")));
    side->addWidget(m_deskFore);
    side->addWidget(Label(m_side, IDC_QUICK_STYLE_LABEL, QStringLiteral("Quick Style")));
    side->addWidget(m_quickStyle);
    side->addWidget(m_gradient);
    side->addStretch(1);

    m_list = new QListWidget(m_bottom);
    SetControlId(m_list, IDC_LIST);
    m_traceColour = Picker(m_bottom, IDC_TRACE_COLOUR);
    auto* traceLabel = new QLabel(QStringLiteral("Trace Colour"), m_bottom); // kept untranslated
    SetControlId(traceLabel, IDC_TRACE_COLOUR_LABEL);
    m_setTraceColour = new QPushButton(QStringLiteral("Set Trace Colour"), m_bottom); // likewise
    SetControlId(m_setTraceColour, IDC_SET_TRACE_COLOUR);
    auto* bottom = new QGridLayout(m_bottom);
    bottom->setContentsMargins(0, 6, 0, 0);
    bottom->addWidget(m_list, 0, 0, 3, 1);
    bottom->addWidget(traceLabel, 0, 1);
    bottom->addWidget(m_traceColour, 1, 1);
    bottom->addWidget(m_setTraceColour, 2, 1);
    bottom->setColumnStretch(0, 1);

    m_preview = ChartCreate(chartprop::kGraphType, true, QRect(0, 0, 300, 200), this, IDC_PREVIEW);
    m_preview->SetWriteLogging(false);

    const std::pair<CComboColorPicker*, int> pickers[] = {{m_graphBack, IDC_GRAPH_BACK},
                                                          {m_graphFore, IDC_GRAPH_FORE},
                                                          {m_deskBack, IDC_DESK_BACK},
                                                          {m_deskFore, IDC_DESK_FORE},
                                                          {m_traceColour, IDC_TRACE_COLOUR}};
    // Each picker's id is captured by value, so the one handler can tell which record field to
    // write.
    for (const auto& [picker, id] : pickers)
        connect(picker, &QComboBox::currentIndexChanged, this,
                [this, id](int index) { onColourChosen(id, index); });
    connect(m_quickStyle, &QComboBox::currentIndexChanged, this,
            [this](int index) { onColourChosen(IDC_QUICK_STYLE, index); });
    connect(m_gradient, &QCheckBox::clicked, this, [this](bool on) {
        if (m_colours)
            m_colours->gradientMode = on ? 1 : 0;
        Refresh();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &CGraphStylesColorPage::onRowChosen);
    connect(m_setTraceColour, &QPushButton::clicked, this, &CGraphStylesColorPage::OnSetTraceColour);
    ApplyLanguageFont(this);
    resize(600, 420);
}

void CGraphStylesColorPage::resizeEvent(QResizeEvent* event)
{
    CPropertyPage::resizeEvent(event);
    const QRect r = rect();
    // The right-hand column widens when its texts need more room (larger fonts, longer translations).
    const int sideW = std::max(kSideWidth, m_side->sizeHint().width());
    const int chartW = std::max(10, r.width() - sideW);
    const int chartH = std::max(10, r.height() - kBottomHeight);
    m_preview->setGeometry(0, 0, chartW, chartH);
    m_side->setGeometry(chartW, 0, sideW, chartH);
    m_bottom->setGeometry(0, chartH, r.width(), kBottomHeight);
}

void CGraphStylesColorPage::SetData(GraphColours* colours, Traces* traces, const Axes* axes, int traceCount,
                                    bool mixed, const std::vector<int>& traceAxes)
{
    m_colours = colours;
    m_traces = traces;
    m_traceAxes = traceAxes;
    // This pads traceAxes with -1, or cuts it, to one entry per trace: with 3 traces and {0, 1}
    // passed, it becomes {0, 1, -1}.
    m_traceAxes.resize(traces->size(), -1);
    m_rowsAreAxes = graphdialogs::RowsStandForAxes(mixed, traceCount);
    m_gradient->setChecked(colours->gradientMode != 0);
    {
        const QSignalBlocker block(m_list);
        m_list->clear();
        // Rows are axis names when RowsStandForAxes says so, and otherwise each trace's short
        // name. Signals are blocked so that clearing and refilling does not run onRowChosen on a
        // half-filled list.
        if (m_rowsAreAxes) {
            for (const CGraphView::AXIS_INFO& a : *axes)
                m_list->addItem(a.text);
        } else {
            for (const auto& t : *traces)
                m_list->addItem(t->shortName);
        }
    }
    // This runs outside the blocker, so moving to row 0 can fire currentRowChanged and thus
    // onRowChosen.
    m_list->setCurrentRow(0);
    if (!traces->empty())
        Select(m_traceColour, (*traces)[0]->colourCode);
    buildPreview();
    Refresh();
}

int CGraphStylesColorPage::SelectedTrace() const
{
    return graphdialogs::ColourRowTrace(m_list->currentRow(), m_rowsAreAxes, m_traceAxes);
}

void CGraphStylesColorPage::onRowChosen()
{
    const int t = SelectedTrace();
    if (m_traces && t >= 0 && t < int(m_traces->size()))
        Select(m_traceColour, (*m_traces)[std::size_t(t)]->colourCode);
}

void CGraphStylesColorPage::OnSetTraceColour()
{
    // Acts only on a current row that is also selected. The picker's index becomes that trace's
    // colourCode, and the record's gasTrace is left as it is.
    if (!m_list->currentItem() || !m_list->currentItem()->isSelected())
        return;
    const int t = SelectedTrace();
    if (m_traces && t >= 0 && t < int(m_traces->size()))
        (*m_traces)[std::size_t(t)]->colourCode = m_traceColour->currentIndex();
}

void CGraphStylesColorPage::onColourChosen(int id, int index)
{
    // m_refreshing stops this handler while Refresh itself loads the controls. A negative index,
    // from a box with no current entry, is ignored as well.
    if (m_refreshing || !m_colours || index < 0)
        return;
    // The index is stored as one byte, so an index of 300 would be stored as 44.
    const auto v = std::uint8_t(index);
    switch (id) {
    case IDC_GRAPH_BACK:
        m_colours->graphBack = v;
        break;
    case IDC_GRAPH_FORE:
        m_colours->graphFore = v;
        break;
    case IDC_DESK_BACK:
        m_colours->deskBack = v;
        break;
    case IDC_DESK_FORE:
        m_colours->deskFore = v;
        break;
    // Here the trace colour picker sets the record's gasTrace, not any trace; per-trace colours go
    // through OnSetTraceColour.
    case IDC_TRACE_COLOUR:
        m_colours->gasTrace = v;
        break;
    case IDC_QUICK_STYLE:
        m_colours->quickStyle = v;
        break;
    default:
        return;
    }
    Refresh();
}

void CGraphStylesColorPage::Refresh()
{
    if (!m_colours)
        return;
    // The flag is set while the controls are loaded from the record, so onColourChosen writes
    // nothing back during the reload.
    m_refreshing = true;
    Select(m_graphBack, m_colours->graphBack);
    Select(m_graphFore, m_colours->graphFore);
    Select(m_deskFore, m_colours->deskFore);
    Select(m_deskBack, m_colours->deskBack);
    Select(m_traceColour, m_colours->gasTrace);
    Select(m_quickStyle, m_colours->quickStyle);
    m_gradient->setChecked(m_colours->gradientMode != 0);
    m_refreshing = false;

    using namespace chartprop;
    // The mask keeps only the low 24 bits of each palette colour before the preview takes it as an
    // int.
    m_preview->SetInt(GraphBack, int(CGraphView::PaletteColour(m_colours->graphBack) & 0xFFFFFF));
    m_preview->SetInt(GraphFore, int(CGraphView::PaletteColour(m_colours->graphFore) & 0xFFFFFF));
    m_preview->SetInt(DeskBack, int(CGraphView::PaletteColour(m_colours->deskBack) & 0xFFFFFF));
    m_preview->SetInt(DeskFore, int(CGraphView::PaletteColour(m_colours->deskFore) & 0xFFFFFF));
    m_preview->SetInt(GradientMode, m_colours->gradientMode);
    m_preview->SetInt(QuickStyle, m_colours->quickStyle);

    // Any quick style other than entry 0 ("No Style") disables the individual colour controls,
    // their labels, the trace list and its button. Only then is the gradient check box enabled.
    const bool quick = m_colours->quickStyle != 0;
    for (int id : {IDC_GRAPH_BACK, IDC_GRAPH_FORE, IDC_DESK_FORE, IDC_DESK_BACK, IDC_TRACE_COLOUR,
                   IDC_GRAPH_BACK_LABEL, IDC_GRAPH_FORE_LABEL, IDC_DESK_FORE_LABEL, IDC_DESK_BACK_LABEL,
                   IDC_TRACE_COLOUR_LABEL, IDC_LIST, IDC_SET_TRACE_COLOUR})
        FindControl(this, id)->setEnabled(!quick);
    m_gradient->setEnabled(quick);
    m_preview->Reinitialize();
    m_preview->ResetImage();
    m_preview->update();
}

void CGraphStylesColorPage::buildPreview()
{
    using namespace chartprop;
    CChart* c = m_preview;
    c->SetInt(Subsets, 1);
    c->SetInt(Points, 12);
    // There are twelve points with x from 100 to 1200 in steps of 100. Each y is its point number
    // plus a random 1 to 250, so the first y falls between 2 and 251 and the twelfth between 13
    // and 262.
    std::uniform_int_distribution<int> extra(1, 250);
    for (int i = 0; i < 12; ++i) {
        c->SetCell(CellX, 0, i, double((i + 1) * 100));
        c->SetCell(CellY, 0, i, double((i + 1) + extra(m_random)));
    }
    c->SetInt(2240, 1);
    c->SetText(MainTitle, QStringLiteral("Sample"));
    c->SetText(SubTitle, QStringLiteral(" "));
    c->SetText(LeftAxisLabel, QStringLiteral(" "));
    c->SetText(3000, QStringLiteral(" "));
    c->SetInt(2632, 0);
    c->SetInt(2155, 1);
    c->SetInt(2574, 1);
    c->SetInt(3090, 15);
    c->SetInt(3282, 3);
    c->SetInt(3154, 1);
    // The single subset is labelled and drawn in palette colour 0, masked to 24 bits as the
    // record's colours are in Refresh.
    c->SetIndexed(SubsetLabels, 0, QStringLiteral("H2S"));
    c->SetIndexed(SubsetColours, 0, int(CGraphView::PaletteColour(0) & 0xFFFFFF));
    const int widths[4] = {0, 1, 2, 3};
    const int symbols[4] = {3, 9, 5, 11};
    for (int i = 0; i < 4; ++i) {
        c->SetIndexed(LineWidth, i, widths[i]);
        c->SetIndexed(3270, i, symbols[i]);
    }
    c->SetInt(2938, 1);
    c->SetInt(2974, 1);
    c->SetInt(2973, 1);
    c->SetInt(2975, 2);
    c->SetInt(3082, 2);
    c->SetInt(3149, 1);
    c->SetInt(3100, 1);
}

void CGraphStylesColorPage::GetData()
{
    onRowChosen(); // the shown row's trace colour again; the record and traces hold every change
}

void CGraphStylesColorPage::RestoreDefaults()
{
    if (!m_colours)
        return;
    // A fresh GraphState is loaded from the stored preferences for the current language, and only
    // its colours are used.
    GraphState defaults;
    graphstate::LoadGraphPrefs(defaults, GetLanguageNumber());
    // The profile value for the gas trace is cut to its low byte, so a stored 261 becomes 5.
    GraphColours c = defaults.colours;
    // A missing "Gas Trace Color" reads as the styles' own default here.
    c.gasTrace = std::uint8_t(
        Profile::GetInt(S(k::kStyle), S(k::kGasTraceColour), graphdialogs::kStylesGasTraceColourDefault) &
        0xFF);
    // The reserved field is carried over from the current record, so a restore replaces every
    // field except that one.
    c.reserved = m_colours->reserved;
    *m_colours = c;
    Refresh();
}

void CGraphStylesColorPage::SaveDefaults()
{
    // This saves the indices the controls show, which Refresh sets from the record after each
    // change. The trace colour picker's index is saved as the gas trace colour.
    const std::pair<const char*, int> entries[] = {
        {k::kGraphBack, m_graphBack->currentIndex()},        {k::kGraphFore, m_graphFore->currentIndex()},
        {k::kDeskBack, m_deskBack->currentIndex()},          {k::kDeskFore, m_deskFore->currentIndex()},
        {k::kGasTraceColour, m_traceColour->currentIndex()}, {k::kQuickStyle, m_quickStyle->currentIndex()},
        {k::kGradientMode, m_gradient->isChecked() ? 1 : 0},
    };
    for (const auto& [key, value] : entries)
        Profile::WriteInt(S(k::kStyle), S(key), value);
}

void CGraphStylesColorPage::OnSetActive()
{
    SetHelpTopic(kHelpTopic);
}
