// The graph-window navigation list: stepping, selection, removal and the titles the menus list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/MainFrame.h"
#include "app/WindowList.h"

namespace {

// Owns one titled QWidget per name, in the order given. The unique_ptrs keep every widget alive
// until the test ends, so the raw pointers handed to the list stay valid unless a test destroys
// one on purpose.
struct Windows
{
    explicit Windows(std::initializer_list<const char*> titles)
    {
        for (const char* t : titles) {
            auto w = std::make_unique<QWidget>();
            w->setWindowTitle(QString::fromLatin1(t));
            all.push_back(std::move(w));
        }
    }
    // Not bounds-checked: i must be below the number of titles passed to the constructor.
    QWidget* operator[](std::size_t i) const { return all[i].get(); }
    std::vector<std::unique_ptr<QWidget>> all;
};

} // namespace

// Stepping back to A and then adding C gives C the index 2, so B's entry is kept and the list
// reads A, B, C rather than A, C.
TEST(WindowList, OpeningAThenBThenStepsBackAndOpensC)
{
    Windows w{"A", "B", "C"};
    WindowList list;
    EXPECT_TRUE(list.IsEmpty());
    list.Add(w[0]);
    list.Add(w[1]);
    EXPECT_EQ(list.GetCurrent(), w[1]);
    EXPECT_TRUE(list.CanGoBack());
    EXPECT_FALSE(list.CanGoForward());

    EXPECT_EQ(list.Back(), w[0]);
    EXPECT_FALSE(list.CanGoBack()); // A is the head
    EXPECT_TRUE(list.CanGoForward());

    list.Add(w[2]);
    EXPECT_EQ(list.GetCurrent(), w[2]);
    EXPECT_FALSE(list.CanGoForward());
    EXPECT_TRUE(list.CanGoBack());
    EXPECT_EQ(list.GetCurrentIndex(), 2);
}

// With a single entry, selecting the already current window returns false and neither stepping
// flag is set.
TEST(WindowList, OneEntryNeverOffersForward)
{
    Windows w{"A"};
    WindowList list;
    list.Add(w[0]);
    EXPECT_FALSE(list.Select(w[0]));
    EXPECT_FALSE(list.CanGoForward());
    EXPECT_FALSE(list.CanGoBack());
    // Without the flag, stepping returns the ends and moves nothing.
    EXPECT_EQ(list.Forward(), w[0]);
    EXPECT_EQ(list.Back(), w[0]);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
}

// Trace: A, B, C leaves index 2. Removing A and B leaves C at the head. Adding D and E gives C, D,
// E, so the current E is at index 2 again; the index counts from the head, not from the first
// window ever added.
TEST(WindowList, CurrentIndexCountsFromTheHeadAfterRemovalsAndAdditions)
{
    Windows w{"A", "B", "C", "D", "E"};
    WindowList list;
    list.Add(w[0]);
    list.Add(w[1]);
    list.Add(w[2]);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    list.Remove(w[0]);
    list.Remove(w[1]);
    list.Add(w[3]);
    list.Add(w[4]);
    EXPECT_EQ(list.GetCurrent(), w[4]);
    EXPECT_EQ(list.GetCurrentIndex(), 2); // C, D, E
}

// An empty list answers null for the current and for both steps, with index 0. Clear after an Add
// returns the list to that same state.
TEST(WindowList, EmptyListAndListWithoutCurrentEntry)
{
    Windows w{"A", "B"};
    WindowList list;
    EXPECT_EQ(list.GetCurrent(), nullptr);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(list.Back(), nullptr);
    EXPECT_EQ(list.Forward(), nullptr);

    list.Add(w[0]);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.CanGoBack());
    EXPECT_FALSE(list.CanGoForward());
    EXPECT_EQ(list.GetCurrent(), nullptr);
}

// Each case opens windows by index, makes one current, removes one, and names the window expected
// to be current afterwards. In "listed twice", A is opened at positions 0 and 2; removing it must
// drop both entries and leave B current.
TEST(WindowList, RemovingTheCurrentEntryMovesToARemainingOne)
{
    struct Case
    {
        const char* name;
        std::vector<int> opened; // indexes into the windows, in opening order
        int select;              // window made current before the removal
        int removed;
        int expectedCurrent; // -1: none
    };
    const Case cases[] = {
        {"middle goes, next toward tail", {0, 1, 2}, 1, 1, 2},
        {"tail goes, previous", {0, 1, 2}, 2, 2, 1},
        {"head goes, next", {0, 1, 2}, 0, 0, 1},
        {"only one goes, none", {0}, 0, 0, -1},
        {"listed twice, both go", {0, 1, 0, 2}, 0, 0, 1},
        {"not current goes, current stays", {0, 1, 2}, 2, 0, 2},
    };
    // Each case builds fresh widgets and a fresh list, so no state carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Windows w{"A", "B", "C"};
        WindowList list;
        for (int i : c.opened)
            list.Add(w[std::size_t(i)]);
        // Select's result is ignored: in several cases the window is already current.
        list.Select(w[std::size_t(c.select)]);
        list.Remove(w[std::size_t(c.removed)]);
        if (c.expectedCurrent < 0) {
            EXPECT_EQ(list.Count(), 0);
            EXPECT_EQ(list.GetCurrent(), nullptr);
        } else {
            EXPECT_EQ(list.GetCurrent(), w[std::size_t(c.expectedCurrent)]);
        }
        // No entry of the removed window is left to step to.
        while (list.CanGoBack())
            EXPECT_NE(list.Back(), w[std::size_t(c.removed)]);
        // The loop above leaves the head current, so this walk forward covers every remaining
        // entry.
        while (list.CanGoForward())
            EXPECT_NE(list.Forward(), w[std::size_t(c.removed)]);
    }
}

// The second widget is deleted while still listed. GetCurrent must then give null rather than its
// address, and BringAllToTop must pass over it.
TEST(WindowList, DestroyedWindowIsNeverReached)
{
    Windows w{"A"};
    WindowList list;
    list.Add(w[0]);
    auto doomed = std::make_unique<QWidget>();
    QWidget* raw = doomed.get();
    list.Add(raw);
    // From here raw is only an address: it is compared and removed, never dereferenced by the
    // test.
    doomed.reset(); // destroyed while still listed
    EXPECT_EQ(list.GetCurrent(), nullptr);
    std::vector<QWidget*> raised;
    list.BringAllToTop([&raised](QWidget* x) { raised.push_back(x); });
    EXPECT_EQ(raised, std::vector<QWidget*>{w[0]});
    // The stale entry can still be taken out by its address.
    list.Remove(raw);
    EXPECT_EQ(list.Count(), 1);
    // With the stale entry gone, A is current again.
    EXPECT_EQ(list.GetCurrent(), w[0]);
}

// The callback sees every entry from head to tail, then the current once more, so the current ends
// up raised last. With A, B, C and B selected, that is A, B, C, B.
TEST(WindowList, BringAllToTopEndsWithTheCurrentWindow)
{
    Windows w{"A", "B", "C"};
    WindowList list;
    for (std::size_t i = 0; i < 3; ++i)
        list.Add(w[i]);
    list.Select(w[1]);
    std::vector<QWidget*> raised;
    list.BringAllToTop([&raised](QWidget* x) { raised.push_back(x); });
    EXPECT_EQ(raised, (std::vector<QWidget*>{w[0], w[1], w[2], w[1]}));
    EXPECT_EQ(list.GetCurrent(), w[1]);
}

// 600 adds all succeed, and the last one added is current at index Count() - 1.
TEST(WindowList, NoFixedLimit)
{
    std::vector<std::unique_ptr<QWidget>> many;
    WindowList list;
    for (int i = 0; i < 600; ++i) {
        many.push_back(std::make_unique<QWidget>());
        list.Add(many.back().get());
    }
    EXPECT_EQ(list.Count(), 600);
    EXPECT_EQ(list.GetCurrentIndex(), 599);
}

// Each title is followed by a carriage return, including the last one. Reading the titles leaves
// the current window as it was.
TEST(MainFrameWindowList, TitlesListEveryWindowAndKeepThePosition)
{
    CMainFrame frame;
    Windows w{"A", "B", "C"};
    for (std::size_t i = 0; i < 3; ++i)
        frame.AddWindow(w[i]);
    EXPECT_EQ(frame.GetWindowTitles(), QStringLiteral("A\rB\rC\r"));
    EXPECT_EQ(frame.GetWindowList().GetCurrent(), w[2]);

    frame.ShowWindowAt(0);
    EXPECT_EQ(frame.GetWindowList().GetCurrent(), w[0]);
    EXPECT_EQ(frame.GetWindowTitles(), QStringLiteral("A\rB\rC\r"));
    EXPECT_EQ(frame.GetWindowList().GetCurrent(), w[0]);

    // Only three windows exist. Position 7 moves the current from A to the tail, C, instead of
    // failing or leaving A current.
    frame.ShowWindowAt(7); // past the tail: the tail stays current
    EXPECT_EQ(frame.GetWindowList().GetCurrent(), w[2]);

    frame.ClearWindowList();
    // A cleared list yields a default-constructed QString.
    EXPECT_EQ(frame.GetWindowTitles(), QString());
}
