// The graph styles dialog offscreen, driven by control id on a temporary profile: each page's
// round trip, "Restore Default Settings" on an empty profile (the styles' own trace colour and face
// defaults), "Set as default" read back by the view's defaults, quick styles, "Change All Fonts", a
// typed face, the colour list by axes and the preview.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "chart/Chart.h"
#include "chart/ChartProps.h"
#include "controls/ComboColorPicker.h"
#include "controls/FontCombo.h"
#include "controls/FontFallback.h"
#include "controls/TipWnd.h"
#include "graph/SessionDoc.h"
#include "graph/dialogs/GraphStylesColorPage.h"
#include "graph/dialogs/GraphStylesDialog.h"
#include "graph/dialogs/GraphStylesFontsPage.h"
#include "graph/dialogs/GraphStylesGeneralPage.h"
#include "platform/CodePage.h"
#include "tables/Translation.h"
#include "tests/graph/FakeGraphHost.h"
#include "tests/graph/dialogs/SettingsDialogKit.h"

using namespace settingskit;
using General = CGraphStylesGeneralPage;
using Fonts = CGraphStylesFontsPage;
using Colour = CGraphStylesColorPage;

namespace {

QString Face(const TextField<500>& field)
{
    return CodePage::fieldToString(field, GetLanguageCodePage());
}

const QList<FontFace> kFaces = {{QStringLiteral("Arial")},
                                {QStringLiteral("Courier New")},
                                {QStringLiteral("Gulim")},
                                {QStringLiteral("Times New Roman")}};

struct StylesFixture
{
    explicit StylesFixture(int traces = 3, bool mixed = false)
    {
        // The view's own records as an empty profile gives them.
        GraphState state;
        graphstate::LoadGraphPrefs(state, 0);
        dlg.m_options = state.options;
        dlg.m_overlayFonts = state.overlayFonts;
        dlg.m_separateFonts = state.separateFonts;
        dlg.m_colours = state.colours;
        dlg.m_traces = Traces(traces);
        dlg.m_traceCount = traces;
        dlg.m_mixed = mixed;
        for (int t = 0; t < traces; ++t)
            dlg.m_traceAxes.push_back(t);
        for (int a = 0; a < traces; ++a)
            dlg.m_axes.push_back({float(100 * (a + 1)), QStringLiteral("Axis %1").arg(a), 1});
        // A known font list, so the test does not depend on this machine's fonts.
        for (int i = 0; i < 6; ++i)
            dlg.Sheet()->m_fonts->FaceBox(i)->FillFontList(kFaces);
        dlg.Sheet()->m_colour->SeedPreview(7);
    }
    void Open()
    {
        dlg.OnInitDialog();
        dlg.resize(700, 560);
        dlg.show();
        QApplication::processEvents();
    }
    QWidget* Page(int i) const { return dlg.Sheet()->GetPage(i); }

    CleanProfile profile;
    FakeGraphHost host;
    CGraphStylesDialog dlg;
};

} // namespace

TEST(GraphStylesDialog, GeneralPageRoundTripAndZoomByte)
{
    StylesFixture f;
    f.dlg.m_options.zoomType = 1;
    f.dlg.m_options.plotMethod = 1;
    f.dlg.m_options.viewingStyle = 2;
    f.dlg.m_options.snapCursor = 1;
    f.Open();
    QWidget* page = f.Page(0);
    Shot(f.dlg, QStringLiteral("styles-general"));
    EXPECT_EQ(f.dlg.windowTitle(), QStringLiteral("Graph Styles"));
    EXPECT_EQ(f.host.helpTopic, 6);
    EXPECT_TRUE(Ctl<QRadioButton>(page, General::IDC_ZOOM_H)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(page, General::IDC_DATA_POINTS)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(page, General::IDC_MONO_SYMBOLS)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(page, General::IDC_SNAP_CURSOR)->isChecked());

    Click(page, General::IDC_ZOOM_HV);
    Click(page, General::IDC_THICK);
    Click(page, General::IDC_SHOW_EVENTS);
    Click(page, General::IDC_VERTICAL_GRID);
    Click(page, General::IDC_DATE_VERTICAL);
    Click(&f.dlg, GraphSettingsDialog::IDC_USE);
    EXPECT_EQ(f.dlg.result(), QDialog::Accepted);
    const GraphOptions& o = f.dlg.m_options;
    EXPECT_EQ(o.zoomType, 0);
    EXPECT_EQ(o.traceThickness, 2);
    EXPECT_EQ(o.showEvents, 0);
    EXPECT_EQ(o.verticalGrid, 1);
    EXPECT_EQ(o.dateAlignment, 1);
    EXPECT_EQ(o.plotMethod, 1);
}

TEST(GraphStylesDialog, RestoreDefaultsOnAnEmptyProfile)
{
    StylesFixture f;
    // The session's records differ from every default, and the language's own face is another.
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 4);
    f.dlg.m_colours = GraphColours{3, 3, 3, 3, 0, 3, 0, 1};
    f.dlg.m_options.plotMethod = 0;
    f.dlg.m_options.verticalGrid = 1;
    f.dlg.m_options.horizontalGrid = 0;
    f.dlg.m_overlayFonts.size = 0;
    f.Open();
    Click(&f.dlg, GraphSettingsDialog::IDC_RESTORE_DEFAULTS);
    Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);

    QWidget* colour = f.Page(2);
    const auto picked = [&](int id) { return Ctl<QComboBox>(colour, id)->currentIndex(); };
    EXPECT_EQ(picked(Colour::IDC_GRAPH_BACK), 8); // light grey
    EXPECT_EQ(picked(Colour::IDC_GRAPH_FORE), 0);
    EXPECT_EQ(picked(Colour::IDC_DESK_BACK), 1);
    EXPECT_EQ(picked(Colour::IDC_DESK_FORE), 0);
    EXPECT_EQ(picked(Colour::IDC_TRACE_COLOUR), 10); // red, not the view's 7
    EXPECT_EQ(picked(Colour::IDC_QUICK_STYLE), 0);
    EXPECT_FALSE(Ctl<QCheckBox>(colour, Colour::IDC_GRADIENT)->isChecked());
    QWidget* general = f.Page(0);
    EXPECT_TRUE(Ctl<QRadioButton>(general, General::IDC_PLOT_NONE)->isChecked());
    EXPECT_TRUE(Ctl<QCheckBox>(general, General::IDC_HORIZONTAL_GRID)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(general, General::IDC_VERTICAL_GRID)->isChecked());
    QWidget* fonts = f.Page(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Ctl<QComboBox>(fonts, Fonts::kFaceIds[std::size_t(i)])->currentText(),
                  QStringLiteral("Arial"));
        EXPECT_TRUE(Ctl<QCheckBox>(fonts, Fonts::kFirstStyleId + i * 3)->isChecked()); // bold
        EXPECT_FALSE(Ctl<QCheckBox>(fonts, Fonts::kFirstStyleId + i * 3 + 1)->isChecked());
    }
    EXPECT_TRUE(Ctl<QRadioButton>(fonts, Fonts::IDC_OVERLAY_LARGE + 2)->isChecked()); // Small
    EXPECT_TRUE(Ctl<QRadioButton>(fonts, Fonts::IDC_SEPARATE_LARGE + 2)->isChecked());

    f.dlg.OnUse();
    EXPECT_EQ(f.dlg.m_colours.gasTrace, 10);
    EXPECT_EQ(f.dlg.m_colours.gradientMode, 0);
    EXPECT_EQ(f.dlg.m_overlayFonts.size, 2);
}

TEST(GraphStylesDialog, SetAsDefaultIsWhatTheViewAndRestoreReadBack)
{
    StylesFixture f;
    f.Open();
    Click(f.Page(0), General::IDC_ZOOM_HV);
    Click(f.Page(0), General::IDC_NO_BORDER);
    Click(f.Page(1), Fonts::kFirstStyleId + 5 * 3 + 2); // separate labels underlined
    Click(f.Page(1), Fonts::IDC_OVERLAY_LARGE);
    Ctl<QComboBox>(f.Page(2), Colour::IDC_DESK_BACK)->setCurrentIndex(13);
    f.dlg.Sheet()->m_fonts->FaceBox(1)->setEditText(QStringLiteral("Courier New"));
    Click(&f.dlg, GraphSettingsDialog::IDC_SET_AS_DEFAULT);

    // A new session window's defaults.
    GraphState state;
    graphstate::LoadGraphPrefs(state, 0);
    EXPECT_EQ(state.options.zoomType, 0); // "Horizontal and Vertical" comes back as itself
    EXPECT_EQ(state.options.borderStyle, 0);
    EXPECT_EQ(state.separateFonts.label.underline, 1);
    EXPECT_EQ(state.overlayFonts.size, 0);
    EXPECT_EQ(state.colours.deskBack, 13);
    EXPECT_EQ(Face(state.overlayFonts.subTitleFace), QStringLiteral("Courier New"));

    // Another dialog restores the same.
    StylesFixture g;
    Profile::WriteInt(QStringLiteral("Main Graph Prefs"), QStringLiteral("Graph Zoom Type"), 0);
    g.Open();
    g.dlg.OnRestoreDefaults();
    EXPECT_TRUE(Ctl<QRadioButton>(g.Page(0), General::IDC_ZOOM_HV)->isChecked());
}

TEST(GraphStylesDialog, QuickStyleTakesOverTheColours)
{
    StylesFixture f;
    f.Open();
    f.dlg.Sheet()->SetActivePage(2);
    EXPECT_EQ(f.host.helpTopic, 8);
    QWidget* page = f.Page(2);
    const int colourIds[] = {Colour::IDC_GRAPH_BACK, Colour::IDC_TRACE_COLOUR, Colour::IDC_DESK_FORE_LABEL,
                             Colour::IDC_LIST, Colour::IDC_SET_TRACE_COLOUR};
    EXPECT_FALSE(Ctl<QCheckBox>(page, Colour::IDC_GRADIENT)->isEnabled());
    Shot(f.dlg, QStringLiteral("styles-colour"));
    Ctl<QComboBox>(page, Colour::IDC_QUICK_STYLE)->setCurrentIndex(6);
    EXPECT_EQ(f.dlg.m_colours.quickStyle, 6);
    for (int id : colourIds)
        EXPECT_FALSE(Ctl<QWidget>(page, id)->isEnabled()) << id;
    EXPECT_TRUE(Ctl<QCheckBox>(page, Colour::IDC_GRADIENT)->isEnabled());
    EXPECT_EQ(f.dlg.Sheet()->m_colour->Preview()->GetInt(chartprop::QuickStyle), 6);
    Shot(f.dlg, QStringLiteral("styles-colour-quick"));
    Click(page, Colour::IDC_GRADIENT);
    EXPECT_EQ(f.dlg.m_colours.gradientMode, 1);
    Ctl<QComboBox>(page, Colour::IDC_QUICK_STYLE)->setCurrentIndex(0);
    for (int id : colourIds)
        EXPECT_TRUE(Ctl<QWidget>(page, id)->isEnabled()) << id;
    EXPECT_FALSE(Ctl<QCheckBox>(page, Colour::IDC_GRADIENT)->isEnabled());

    // A colour choice goes to its byte and to the preview.
    Ctl<QComboBox>(page, Colour::IDC_GRAPH_BACK)->setCurrentIndex(12);
    EXPECT_EQ(f.dlg.m_colours.graphBack, 12);
    EXPECT_EQ(f.dlg.Sheet()->m_colour->Preview()->GetInt(chartprop::GraphBack), 0xFFFF00);
}

TEST(GraphStylesDialog, ChangeAllFontsAndATypedFace)
{
    StylesFixture f;
    f.Open();
    f.dlg.Sheet()->SetActivePage(1);
    EXPECT_EQ(f.host.helpTopic, 9);
    QWidget* page = f.Page(1);
    Shot(f.dlg, QStringLiteral("styles-fonts"));
    auto box = [&](int i) { return Ctl<QComboBox>(page, Fonts::kFaceIds[std::size_t(i)]); };
    box(0)->setCurrentIndex(3);
    EXPECT_EQ(box(1)->currentText(), QStringLiteral("Arial")); // alone without "Change All Fonts"
    Click(page, Fonts::IDC_CHANGE_ALL);
    box(4)->setCurrentIndex(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box(i)->currentIndex(), 1) << i;

    // A face typed that is not in the list is stored as typed; its box moves to the first face.
    box(2)->setEditText(QStringLiteral("Frutiger Condensed"));
    f.dlg.OnUse();
    EXPECT_EQ(Face(f.dlg.m_overlayFonts.labelFace), QStringLiteral("Frutiger Condensed"));
    EXPECT_EQ(box(2)->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(Face(f.dlg.m_separateFonts.mainTitleFace), QStringLiteral("Courier New"));
}

TEST(GraphStylesDialog, FaceTooLongForItsFieldIsCutWhole)
{
    StylesFixture f;
    f.Open();
    // 300 two-byte characters in UTF-8 (the code page of language 0) do not fit 500 bytes.
    const QString longFace(300, QChar(0x00E9));
    f.dlg.Sheet()->m_fonts->FaceBox(0)->setEditText(longFace);
    f.dlg.OnUse();
    const QString stored = Face(f.dlg.m_overlayFonts.mainTitleFace);
    EXPECT_EQ(stored, longFace.left(stored.size()));
    EXPECT_GT(stored.size(), 200);
}

TEST(GraphStylesDialog, ColourListByAxesRecoloursTheFirstTraceOfTheAxis)
{
    StylesFixture f(8);
    // Eight traces grouped on four axes: axis 2 holds traces 5 and 6.
    f.dlg.m_traceAxes = {0, 0, 1, 1, 1, 2, 2, 3};
    f.dlg.m_axes.resize(4);
    f.Open();
    f.dlg.Sheet()->SetActivePage(2);
    QWidget* page = f.Page(2);
    auto* list = Ctl<QListWidget>(page, Colour::IDC_LIST);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Axis 2"));
    list->setCurrentRow(2);
    EXPECT_EQ(Ctl<QComboBox>(page, Colour::IDC_TRACE_COLOUR)->currentIndex(), 5); // trace 5's colour
    Ctl<CComboColorPicker>(page, Colour::IDC_TRACE_COLOUR)->setCurrentIndex(14);
    Click(page, Colour::IDC_SET_TRACE_COLOUR);
    EXPECT_EQ(f.dlg.m_traces[5]->colourCode, 14);
    EXPECT_EQ(f.dlg.m_traces[2]->colourCode, 2);
    EXPECT_EQ(f.dlg.m_traces[6]->colourCode, 6);

    // Six traces: one row per trace, row n for trace n.
    StylesFixture g(6);
    g.Open();
    auto* rows = Ctl<QListWidget>(g.Page(2), Colour::IDC_LIST);
    ASSERT_EQ(rows->count(), 6);
    EXPECT_EQ(rows->item(4)->text(), QStringLiteral("Gas 4"));
    rows->setCurrentRow(4);
    Ctl<CComboColorPicker>(g.Page(2), Colour::IDC_TRACE_COLOUR)->setCurrentIndex(11);
    Click(g.Page(2), Colour::IDC_SET_TRACE_COLOUR);
    EXPECT_EQ(g.dlg.m_traces[4]->colourCode, 11);
}

TEST(GraphStylesDialog, PreviewIsTwelveSamplePointsFromOneSeededGenerator)
{
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
        StylesFixture f;
        f.Open();
        CChart* chart = f.dlg.Sheet()->m_colour->Preview();
        EXPECT_EQ(chart->GetInt(chartprop::Points), 12);
        EXPECT_EQ(chart->GetText(chartprop::MainTitle), QStringLiteral("Sample"));
        EXPECT_EQ(chart->GetIndexed(chartprop::SubsetLabels, 0).toString(), QStringLiteral("H2S"));
        std::vector<double> ys;
        for (int i = 0; i < 12; ++i) {
            EXPECT_DOUBLE_EQ(chart->GetCellDouble(chartprop::CellX, 0, i), (i + 1) * 100.0);
            const double y = chart->GetCellDouble(chartprop::CellY, 0, i);
            EXPECT_GE(y, i + 1 + 1.0);
            EXPECT_LE(y, i + 1 + 250.0);
            ys.push_back(y);
        }
        if (run == 0)
            first = ys;
        else
            EXPECT_EQ(ys, first); // the same seed, the same preview
    }
}

TEST(GraphStylesDialog, AFaceThisMachineLacksKeepsItsLookAcrossUses)
{
    // "Arial" is not installed here; the list's first face is a serif one. Use after Use must not
    // turn the titles into whatever face sorts first: the box shows the machine's stand-in.
    const QString standIn = InstalledFaceFor(QStringLiteral("Arial"));
    StylesFixture f;
    for (int i = 0; i < 6; ++i)
        f.dlg.Sheet()->m_fonts->FaceBox(i)->FillFontList({{QStringLiteral("C059")}, {standIn}});
    f.Open();
    f.dlg.Sheet()->m_fonts->FaceBox(0)->setEditText(QStringLiteral("Arial"));
    f.dlg.OnUse();
    EXPECT_EQ(Face(f.dlg.m_overlayFonts.mainTitleFace), QStringLiteral("Arial")); // stored as typed
    f.dlg.OnUse();
    EXPECT_EQ(Face(f.dlg.m_overlayFonts.mainTitleFace), standIn);
    EXPECT_EQ(f.dlg.Sheet()->m_fonts->FaceBox(0)->currentText(), standIn);
}
