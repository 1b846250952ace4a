// Moving the session origin: start, end, gases and events move by the shift; no shift changes
// nothing; extended-text events without service feature 9 take the time of the last earlier event
// that moved by its own time, or their own when there is none.
#include <gtest/gtest.h>

#include "data/model/Event.h"
#include "graph/OriginShift.h"
#include "graph/SessionDoc.h"
#include "tests/graph/GraphSessionBuilder.h"

namespace {

constexpr double kHour = 1.0 / 24.0;

struct Fixture
{
    SessionPtr session = BuildGraphSession({GasPlan{}, GasPlan{}}, 4);
    CSessionDoc doc;
    std::vector<EventPtr> events;
    EventPtr gasEvent;

    // Session events of family 4, in order: plain, extended text (type 14), plain, extended text.
    explicit Fixture(bool extendedFirst = false)
    {
        doc.SetSession(session);
        const OleDateTime start = session->GetStartTime();
        const int types[] = {extendedFirst ? 14 : 1, 14, 1, 14};
        for (int i = 0; i < 4; ++i) {
            EventPtr e(new Event(3, types[i], start + OleDateTimeSpan::fromSeconds(600.0 * (i + 1)), 4));
            session->AddLoggedEvent(e);
            events.push_back(e);
        }
        gasEvent.reset(new Event(2, 1, start + OleDateTimeSpan::fromSeconds(120.0), 4));
        session->GetGas(1)->AddEvent(gasEvent);
    }
    std::vector<double> Times() const
    {
        std::vector<double> t;
        for (const EventPtr& e : events)
            t.push_back(e->GetTime().value());
        return t;
    }
};

} // namespace

TEST(OriginShift, MovesEverythingByTheShift)
{
    Fixture f;
    const OleDateTime start = f.doc.GetStartTime(), end = f.doc.GetEndTime();
    const double gasStart = f.session->GetGas(0)->GetStartTime().value();
    const double gasEvent = f.gasEvent->GetTime().value();
    const std::vector<double> before = f.Times();
    ShiftSessionOrigin(f.doc, start + OleDateTimeSpan(kHour), true);
    EXPECT_NEAR(f.doc.GetStartTime().value(), start.value() + kHour, 1e-9);
    EXPECT_NEAR(f.doc.GetEndTime().value(), end.value() + kHour, 1e-9);
    EXPECT_NEAR(f.session->GetGas(0)->GetStartTime().value(), gasStart + kHour, 1e-9);
    EXPECT_NEAR(f.session->GetGas(1)->GetEndTime().value(), end.value() + kHour, 1e-9);
    EXPECT_NEAR(f.gasEvent->GetTime().value(), gasEvent + kHour, 1e-6);
    // Service feature 9: extended-text events move by their own time too.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(f.Times()[i], before[i] + kHour, 1e-6) << i;
}

TEST(OriginShift, ExtendedTextEventsFollowTheLastOwnTimedEvent)
{
    Fixture f;
    const std::vector<double> before = f.Times();
    ShiftSessionOrigin(f.doc, f.doc.GetStartTime() + OleDateTimeSpan(kHour), false);
    const std::vector<double> after = f.Times();
    EXPECT_NEAR(after[0], before[0] + kHour, 1e-6);
    EXPECT_NEAR(after[1], before[0] + kHour, 1e-6); // the time of event 0
    EXPECT_NEAR(after[2], before[2] + kHour, 1e-6);
    EXPECT_NEAR(after[3], before[2] + kHour, 1e-6); // the time of event 2

    // Extended-text events with no earlier own-timed event keep their own times, shifted.
    Fixture g(true);
    const std::vector<double> gBefore = g.Times();
    ShiftSessionOrigin(g.doc, g.doc.GetStartTime() - OleDateTimeSpan(kHour), false);
    EXPECT_NEAR(g.Times()[0], gBefore[0] - kHour, 1e-6);
    EXPECT_NEAR(g.Times()[1], gBefore[1] - kHour, 1e-6);
    EXPECT_NEAR(g.Times()[3], gBefore[2] - kHour, 1e-6);
}

TEST(OriginShift, NoShiftChangesNothing)
{
    Fixture f;
    const std::vector<double> before = f.Times();
    const OleDateTime start = f.doc.GetStartTime();
    EXPECT_EQ(ShiftSessionOrigin(f.doc, start, false).days(), 0.0);
    EXPECT_EQ(f.Times(), before);
    EXPECT_EQ(f.doc.GetStartTime(), start);
}
