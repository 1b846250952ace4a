// The status-bar readout of a simulated Type B unit's session, whose carbon monoxide channel also
// logged its STEL and TWA: every figure is named as the legend names its trace.
#include <gtest/gtest.h>

#include <cmath>

#include <QLocale>

#include "data/logs/Log.h"
#include "tables/NameTables.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/sim/SimUnits.h"

namespace {

SessionPtr TypeBSession()
{
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 0));
    const simunits::SerialUnit unit = simunits::MakeSerialUnit(simunits::SerialModel::TypeB, 2, now);
    const ParsedLog parsed = ParseLogImage(&Log::ProcessImageTypeBCD, QStringLiteral("unit"),
                                           QStringLiteral("/logs/unit.qel"), unit.memory);
    return parsed.log && parsed.log->GetSessionCount() > 0
               ? parsed.log->GetSession(parsed.log->GetSessionCount() - 1)
               : SessionPtr();
}

} // namespace

// The STEL and TWA traces were read out under the gas's short name: in the STEL view the bar said
// "CO: 40.2PPM" where the CO reading was 49.5 ppm. Each figure now carries its trace's name
// ("CO - STEL", "CO - TWA"), and the value is that gas's own reading at the pointer.
TEST(ReadoutNames, StelAndTwaFiguresAreNamedAsTheirTraces)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
    const SessionPtr session = TypeBSession();
    ASSERT_TRUE(session);
    GraphViewFixture f(session);
    struct Case
    {
        int viewMode;
        std::vector<const char*> names; // the displayed traces' names, in order
    } cases[] = {
        {2, {"CO - STEL"}},
        {3, {"CO - TWA"}},
        {4, {"CO", "CO - STEL", "CO - TWA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewMode);
        f.view->SetViewMode(c.viewMode);
        const std::vector<GraphTrace*>& traces = f.view->DisplayedTraces();
        ASSERT_EQ(traces.size(), c.names.size());
        // The pointer at a sample a third of the way through (the CO plume is rising there).
        const Gas& first = *f.doc->GetGas(traces[0]->gasIndex);
        const int k = first.GetReadingCount() / 3;
        double px = 0, py = 0;
        double vx = first.GetStartTime().value() + double(k) * first.GetLogInterval() / 86400.0, vy = 1;
        f.view->Chart(0)->ConvertCoords(0, px, py, vx, vy, 1);
        f.host.status.clear();
        f.view->ShowDataReadout(int(std::lround(px)), int(std::lround(py)));
        ASSERT_EQ(f.host.status.size(), 1);
        const QString text = f.host.status.front();
        QString expected;
        for (std::size_t i = 0; i < traces.size(); ++i) {
            const Gas& gas = *f.doc->GetGas(traces[i]->gasIndex);
            EXPECT_EQ(traces[i]->name, QString::fromLatin1(c.names[i]));
            const QString value = CGraphView::FormatReading(gas.GetReadingAt(k, gas.GetFamily()),
                                                            gas.GetDecimalPlaces(), '.', '.', false);
            expected += QString::fromLatin1(c.names[i]) + QStringLiteral(": ") +
                        value.rightJustified(5, ' ') + QStringLiteral("PPM   ");
        }
        EXPECT_TRUE(text.endsWith(expected)) << text.toStdString() << "\n" << expected.toStdString();
    }
    QLocale::setDefault(QLocale::c());
}
