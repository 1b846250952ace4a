// A property sheet whose pages may refuse to come to the front: a refusing page is skipped for the
// next one in tab order, the page left first is asked only once, and when every later page refuses
// the last one stays in front.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "controls/PropertyPage.h"
#include "controls/PropertySheet.h"

namespace {

class Page : public CPropertyPage
{
public:
    Page(const char* name, bool refuse) : CPropertyPage(1, QString::fromLatin1(name)), refuse(refuse) {}
    void OnSetActive() override
    {
        ++activations;
        if (refuse)
            RefuseActivation();
    }
    bool OnKillActive() override
    {
        ++leaves;
        return true;
    }
    bool refuse;
    int activations = 0;
    int leaves = 0;
};

} // namespace

TEST(PropertySheetRefusal, RefusingPagesAreSkipped)
{
    CPropertySheet sheet(QStringLiteral("Sheet"));
    auto* a = new Page("A", true);
    auto* b = new Page("B", false);
    auto* c = new Page("C", true);
    auto* d = new Page("D", true);
    for (Page* p : {a, b, c, d})
        sheet.AddPage(p);
    sheet.OnInitDialog(); // A refuses: B comes to the front
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    EXPECT_EQ(a->activations, 1);
    EXPECT_EQ(a->leaves, 0);

    // C and D refuse: D, the last, stays in front; B was left once.
    EXPECT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 3);
    EXPECT_EQ(b->leaves, 1);
    EXPECT_EQ((std::pair{c->activations, d->activations}), (std::pair{1, 1}));

    // A page that accepts again is shown as usual.
    a->refuse = false;
    EXPECT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
}
