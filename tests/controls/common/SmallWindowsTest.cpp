// Small windows and helpers: control centring, the web map address, the tip window, the focus-free
// slider, the zoom bar, the font fallback.
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "controls/CentreDialog.h"
#include "controls/ControlId.h"
#include "controls/FontFallback.h"
#include "controls/MapAddress.h"
#include "controls/Scroll.h"
#include "controls/ShowHTML.h"
#include "controls/SliderEx.h"
#include "controls/ToolTip2.h"
#include "platform/ScriptedPrompt.h"
#include "tests/controls/LeftClick.h"

// CentreOffset centres a group's extent in the parent by halving the spare room on each axis
// separately, so 400 wide less 200 is 200, halved to 100. Where the spare room is negative, that
// axis gets no shift.
TEST(CentreOffsetTest, Table)
{
    struct
    {
        QSize parent;
        QRect extent;
        QPoint expected;
    } cases[] = {
        {{400, 300}, {0, 0, 200, 100}, {100, 100}},
        {{401, 301}, {0, 0, 200, 100}, {100, 100}}, // halves round toward zero
        {{200, 100}, {0, 0, 200, 100}, {0, 0}},
        {{150, 300}, {0, 0, 200, 100}, {0, 100}}, // narrower than the group: no shift to the left
        {{100, 50}, {0, 0, 200, 100}, {0, 0}},    // smaller both ways: stored places
        {{400, 300}, {}, {200, 150}},
    };
    // In the last case the extent is empty, so the offset is half the parent itself: 400x300 gives
    // 200,150.
    for (const auto& c : cases)
        EXPECT_EQ(CentreOffset(c.parent, c.extent), c.expected)
            << c.parent.width() << "x" << c.parent.height();
}

TEST(CentreDialogTest, CentresGroupAndRepeatsTheSameLayout)
{
    // Controls are found among the form's children by their control ids, so AddControl refuses an
    // id that no child carries, such as 4242.
    QWidget form;
    form.resize(400, 300);
    auto* a = new QPushButton(&form);
    auto* b = new QPushButton(&form);
    SetControlId(a, 1001);
    SetControlId(b, 1002);
    a->setGeometry(10, 10, 50, 20);
    b->setGeometry(100, 60, 100, 40); // extent right 200, bottom 100
    CentreDialog centre;
    centre.SetParent(&form);
    EXPECT_TRUE(centre.AddControl(1001));
    EXPECT_TRUE(centre.AddControl(1002));
    EXPECT_FALSE(centre.AddControl(4242));
    // The extent runs from the form's origin to the furthest right and bottom edges of the stored
    // controls, here b's 200 and 100.
    EXPECT_EQ(centre.GetExtent(), QRect(0, 0, 200, 100));
    // The offset (400-200)/2, (300-100)/2 = 100,100 moves a from 10,10 to 110,110 and b from
    // 100,60 to 200,160.
    centre.CentreControls();
    EXPECT_EQ(a->geometry(), QRect(110, 110, 50, 20));
    EXPECT_EQ(b->geometry(), QRect(200, 160, 100, 40));
    // The offset is added to the stored places, not to the current ones, so a second call lands on
    // the same geometry.
    centre.CentreControls();
    EXPECT_EQ(a->geometry(), QRect(110, 110, 50, 20)) << "stored places never change";
    // At 120x80 the form is smaller than the 200x100 extent both ways, so the offset is 0,0 and a
    // goes back to its stored 10,10.
    form.resize(120, 80);
    centre.CentreControls();
    EXPECT_EQ(a->geometry(), QRect(10, 10, 50, 20)) << "a small form keeps the stored places";
    delete b;
    centre.CentreControls(); // a destroyed control is skipped
}

TEST(CentreDialogTest, AGroupLaidOutAgainHoldsOnlyWhatWasStoredAgain)
{
    // A page laid out again (its font grew) stores its controls again at their new places: the old
    // places are gone, and a control not stored again is left where it is.
    QWidget form;
    form.resize(400, 300);
    auto* a = new QPushButton(&form);
    auto* b = new QPushButton(&form);
    a->setGeometry(10, 10, 50, 20);
    b->setGeometry(100, 60, 100, 40);
    CentreDialog centre;
    centre.SetParent(&form);
    centre.AddControl(a);
    centre.AddControl(b);
    a->setGeometry(0, 0, 100, 40);
    b->setGeometry(300, 250, 10, 10);
    // Calling SetParent again drops every stored place, so the group holds only a, at its new
    // 100x40.
    centre.SetParent(&form);
    centre.AddControl(a);
    EXPECT_EQ(centre.GetExtent(), QRect(0, 0, 100, 40));
    // The offset is (400-100)/2 = 150 and (300-40)/2 = 130, and b is not stored again, so it keeps
    // its 300,250.
    centre.CentreControls();
    EXPECT_EQ(a->geometry(), QRect(150, 130, 100, 40));
    EXPECT_EQ(b->geometry(), QRect(300, 250, 10, 10));
}

TEST(MapAddressTest, Table)
{
    struct
    {
        const char* lat;
        const char* lon;
        const char* q; // expected decoded query value; empty = refused
    } cases[] = {
        {"51.5", "-0.12", "51.500000,-0.120000"},
        {" 90 ", "180", "90.000000,180.000000"},
        {"-90", "-180", "-90.000000,-180.000000"},
        {"+12.25", "0", "12.250000,0.000000"},
        {"90.0001", "0", ""},
        {"0", "180.5", ""},
        {"-91", "0", ""},
        {"", "10", ""},
        {"10", "", ""},
        {"abc", "10", ""},
        {"10", "1e2", ""},
        {"nan", "10", ""},
        {"inf", "10", ""},
        {"51,5", "10", ""},
        {"1.2.3", "10", ""},
        {"10", "10; rm -rf /", ""},
        {"10", "javascript:alert(1)", ""},
    };
    // Coordinates must parse as plain decimals within ±90 latitude and ±180 longitude. Exponents,
    // nan, inf, a comma decimal point and trailing text all give an empty address, and accepted
    // values are printed with six decimals.
    for (const auto& c : cases) {
        const QUrl url = MapAddressFor(QString::fromUtf8(c.lat), QString::fromUtf8(c.lon));
        // An empty expected string marks a refusal and is tested by its first character.
        if (!*c.q) {
            EXPECT_TRUE(url.isEmpty()) << c.lat << " " << c.lon;
            continue;
        }
        ASSERT_TRUE(url.isValid()) << c.lat << " " << c.lon;
        EXPECT_EQ(url.scheme(), "https");
        EXPECT_EQ(url.host(), "maps.google.com");
        EXPECT_EQ(url.path(), "/maps");
        EXPECT_EQ(QUrlQuery(url).queryItemValue("q", QUrl::FullyDecoded), QString::fromUtf8(c.q));
    }
}

TEST(MapAddressTest, LabelCannotChangeTheAddress)
{
    // The label is appended to the single q value in parentheses. Its &, # and slash stay inside
    // that value, the newline is dropped, and no second query item or fragment appears.
    const QUrl url = MapAddressFor("1", "2", "Site&x=1#frag\n/evil");
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.host(), "maps.google.com");
    EXPECT_EQ(url.path(), "/maps");
    EXPECT_FALSE(url.hasFragment());
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), "1.000000,2.000000 (Site&x=1#frag/evil)");
}

// Collects the URLs that would be handed to the desktop, so the test sees them without anything
// being opened. Because its slot needs Q_OBJECT, the moc output is included at the file's end.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST(ShowHTMLTest, DisplayMapOpensOnlyBuiltAddresses)
{
    UrlCatcher catcher;
    // After setUrlHandler, each URL of that scheme given to QDesktopServices::openUrl goes to the
    // catcher's open slot.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    // ScriptedPrompt records each prompt the dialog raises, and calls() reads back their text.
    ScriptedPrompt prompt;

    CShowHTML dlg;
    ASSERT_NE(FindControlAs<QLineEdit>(&dlg, CShowHTML::kLatitudeEdit), nullptr);
    ASSERT_NE(FindControlAs<QPushButton>(&dlg, CShowHTML::kDisplayMap), nullptr);
    dlg.SetLocation("52.000000", "4.500000", "Quorel Tlm");
    FindControlAs<QPushButton>(&dlg, CShowHTML::kDisplayMap)->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.at(0).host(), "maps.google.com");

    // A longitude that is no number is refused before anything reaches the desktop, and the user
    // gets exactly one format error prompt.
    FindControlAs<QLineEdit>(&dlg, CShowHTML::kLongitudeEdit)->setText("file:///etc/passwd");
    EXPECT_FALSE(dlg.DisplayMap());
    EXPECT_EQ(catcher.opened.size(), 1) << "nothing else handed to the desktop";

    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls().at(0).text, "Format error in GPS Co-ordinates");
    // The handlers are removed so that later tests never reach a catcher that has gone out of
    // scope.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
}

TEST(ToolTip2Test, EmptyTextIsNotShownAndTrailingBlanksGo)
{
    QWidget owner;
    owner.resize(200, 100);
    CToolTip2 tip;
    ASSERT_TRUE(tip.Create(&owner));
    // Show refuses while the tip has no text yet.
    EXPECT_FALSE(tip.Show(QPoint(10, 10)));
    // SetText trims the trailing spaces and tab but keeps the inner spaces.
    tip.SetText("Peak 35 ppm   \t ");
    EXPECT_EQ(tip.Text(), "Peak 35 ppm");
    EXPECT_TRUE(tip.Show(QPoint(10, 10)));
    EXPECT_FALSE(tip.Show(QPoint(20, 20))) << "a second Show while shown does nothing";
    // The tip sits 15,15 right of and below the owner point mapped to the screen. The refused
    // second Show left it at the first point.
    EXPECT_EQ(tip.pos(), owner.mapToGlobal(QPoint(10, 10)) + QPoint(15, 15));
    tip.Hide();
    EXPECT_FALSE(tip.IsShown());
    EXPECT_TRUE(tip.Show(QPoint(20, 20)));
    // TipSize adds 10 to the width and 5 to the height of the text size, so 40x12 becomes 50x17.
    EXPECT_EQ(CToolTip2::TipSize(QSize(40, 12)), QSize(50, 17));
}

TEST(SliderExTest, ClickMovesThumbButKeepsFocus)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* slider = new CSliderEx(Qt::Horizontal, &form);
    slider->setRange(0, 100);
    slider->setGeometry(0, 40, 200, 20);
    form.show();
    // The form is made active so that focus is meaningful. A click near the right end (190 of 200)
    // moves the thumb above 0, while the line edit keeps the focus.
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    LeftClick(slider, QPointF(190, 10));
    EXPECT_GT(slider->value(), 0);
    EXPECT_EQ(slider->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(slider->hasFocus());
}

TEST(ScrollTest, DraggedThumbSetsPosition)
{
    CScroll bar;
    bar.setRange(0, 100);
    // While the thumb is held down, setting its position moves the value with it, as a drag does.
    bar.setSliderDown(true);
    bar.setSliderPosition(42); // a drag moves the thumb
    EXPECT_EQ(bar.value(), 42);
}

TEST(FontFallbackTest, MissingFacesFallBackWithinTheirScript)
{
    using WS = QFontDatabase::WritingSystem;
    // A fixed face list keeps the choices independent of the fonts installed where the test runs.
    const QList<InstalledFace> installed = {
        {"DejaVu Sans", {WS::Latin, WS::Greek, WS::Cyrillic}},
        {"Liberation Sans", {WS::Latin}},
        {"Droid Sans Fallback", {WS::Latin, WS::Japanese, WS::SimplifiedChinese, WS::Korean}},
        {"UnBatang", {WS::Korean}},
        {"Arial", {WS::Latin}},
    };
    struct
    {
        const char* face;
        const char* expected;
    } cases[] = {
        {"arial", "Arial"},                   // installed: spelt as installed
        {"MS Sans Serif", "Liberation Sans"}, // preferred Latin stand-in
        {"MicroSoft Sans Serif", "Liberation Sans"},
        {"MS Mincho", "Droid Sans Fallback"},
        {"SimSun", "Droid Sans Fallback"},
        {"Gulim", "Droid Sans Fallback"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseInstalledFace(c.face, installed, "System"), QString::fromUtf8(c.expected)) << c.face;

    const QList<InstalledFace> latinOnly = {{"DejaVu Sans", {WS::Latin}}, {"Baekmuk", {WS::Korean}}};
    EXPECT_EQ(ChooseInstalledFace("Gulim", latinOnly, "System"), "Baekmuk") << "any face of the script";
    EXPECT_EQ(ChooseInstalledFace("MS Mincho", latinOnly, "System"), "System") << "no Japanese face at all";
    EXPECT_EQ(FaceScript("SimSun"), WS::SimplifiedChinese);
    // InstalledFaceFor consults the real font database, so the test only asks that some face is
    // found.
    EXPECT_FALSE(InstalledFaceFor("MS Sans Serif").isEmpty());
}

#include "SmallWindowsTest.moc"
