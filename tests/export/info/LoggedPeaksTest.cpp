// The peak values of Session Details against what the simulated units logged: a Type B or Type C
// session parsed from the unit's memory, shown in a graph window, its text built through the window.
#include <algorithm>

#include <gtest/gtest.h>

#include "export/GraphInfoSource.h"
#include "export/SessionInfoText.h"
#include <QLocale>

#include "export/ExportHost.h"
#include "platform/Profile.h"
#include "tables/NameTables.h"
#include "tests/data/logs/ParsedLog.h"
#include "tests/graph/view/GraphViewFixture.h"
#include "tests/sim/SimUnits.h"

using namespace SessionInfo;

namespace {

class NoFeatures : public ExportHost
{
public:
    bool HasServiceFeature(int) override { return false; }
};

class LoggedPeaksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res"));
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Language Number"), 0);
        previous = ExportHost::install(&host);
    }
    void TearDown() override
    {
        ExportHost::install(previous);
        QLocale::setDefault(QLocale::c());
    }
    NoFeatures host;
    ExportHost* previous = nullptr;
};

// The newest run of `model`'s simulated log, as the log reader makes it.
SessionPtr LoggedSession(simunits::SerialModel model)
{
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 0));
    const simunits::SerialUnit unit = simunits::MakeSerialUnit(model, 2, now);
    const ParsedLog parsed = ParseLogImage(&Log::ProcessImageTypeBCD, QStringLiteral("unit"),
                                           QStringLiteral("/logs/unit.qel"), unit.memory);
    if (!parsed.log || parsed.log->GetSessionCount() == 0)
        return SessionPtr();
    return parsed.log->GetSession(parsed.log->GetSessionCount() - 1);
}

struct Logged
{
    double value = 0.0;
    OleDateTime time;
};

// The highest or lowest reading gas `index` logged (the first when it repeats), in display units.
Logged Extreme(const Session& s, int index, bool highest)
{
    const Gas& gas = *s.GetGas(index);
    const Readings& words = *gas.GetReadings();
    Logged out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const double v = double(std::int16_t(words[k])) / gas.GetDisplayDivisor();
        if (k == 0 || (highest ? v > out.value : v < out.value)) {
            out.value = v;
            out.time = OleDateTime(gas.GetStartTime().value() + double(k) * gas.GetLogInterval() / 86400.0);
        }
    }
    return out;
}

// The line of the peak values whose gas label is `lead` and that holds `label`; empty when none.
QString PeakLine(const QString& text, const QString& lead, const char* label)
{
    const QString peaks = text.mid(text.indexOf(QStringLiteral("-PEAK VALUES-")));
    for (const QString& line : peaks.split(QStringLiteral("\r\n")))
        if (line.startsWith(lead) && line.contains(QLatin1String(label)))
            return line;
    return QString();
}

QString Expected(const QString& lead, const char* label, const Logged& x, int places, const QString& units)
{
    return lead + QLatin1String(label) + QStringLiteral(":  ") + Number(x.value, places, 5) +
           QStringLiteral(" ") + units + QStringLiteral(" \t\t") + DateText(x.time) + QStringLiteral(" ") +
           TimeText(x.time);
}

// The gas of short name `shortName` and data type `dataType`, or -1.
int GasNamed(const Session& s, const QString& shortName, int dataType = 0)
{
    for (int i = 0; i < s.GetGasCount(); ++i)
        if (s.GetGas(i)->GetUnitsText() == shortName && s.GetGas(i)->GetDataType() == dataType)
            return i;
    return -1;
}

} // namespace

// The Type B-D logs record no peak low: the oxygen line gave 0.0 %VOL at the session's end (a
// reading the unit never logged). It is the lowest oxygen reading the unit logged, at its time, in
// the gas's own decimal places: one on the Type B, two on the Type C.
TEST_F(LoggedPeaksTest, OxygenPeakLowIsTheLowestReadingLogged)
{
    struct Case
    {
        simunits::SerialModel model;
        int places;
    } cases[] = {{simunits::SerialModel::TypeB, 1}, {simunits::SerialModel::TypeC, 2}};
    for (const Case& c : cases) {
        const SessionPtr session = LoggedSession(c.model);
        ASSERT_TRUE(session);
        const int oxygen = GasNamed(*session, QStringLiteral("O2"));
        ASSERT_GE(oxygen, 0);
        GraphViewFixture f(session);
        GraphInfoSource source(*f.view);
        const QString text = BuildText(source, 1);
        const Gas& gas = *session->GetGas(oxygen);
        ASSERT_EQ(gas.GetDecimalPlaces(), c.places);
        const QString lead = gas.GetUnitsText() + QStringLiteral("\t\t");
        const QString units = f.view->UnitsTexts()[gas.GetUnitsCode()];
        const Logged low = Extreme(*session, oxygen, false);
        EXPECT_LT(low.value, 20.0); // the simulated dip
        EXPECT_EQ(PeakLine(text, lead, "Peak Low").toStdString(),
                  Expected(lead, "Peak Low", low, c.places, units).toStdString());
        // The recorded peak high stays the unit's.
        EXPECT_EQ(PeakLine(text, lead, "Peak High").toStdString(),
                  Expected(lead, "Peak High", {gas.GetPeakHigh(), gas.GetPeakHighTime()}, c.places, units)
                      .toStdString());
    }
}

// A copied session takes every peak from its readings. The plain view shows no STEL or TWA trace, so
// the traces are not in gas order: the CO STEL and TWA lines gave the H2S and oxygen traces' maxima,
// and H2S the flammable gas's. Each gas now shows its own highest reading.
TEST_F(LoggedPeaksTest, PeaksOfACopiedSessionAreEachGassOwn)
{
    const SessionPtr session = LoggedSession(simunits::SerialModel::TypeB);
    ASSERT_TRUE(session);
    session->MarkModified();
    GraphViewFixture f(session);
    ASSERT_LT(f.view->DisplayedTraces().size(), std::size_t(session->GetGasCount()));
    GraphInfoSource source(*f.view);
    const QString text = BuildText(source, 1);
    const QString co = QStringLiteral("CO");
    struct Case
    {
        int gas;
        const char* lead;
    } cases[] = {
        {GasNamed(*session, co, 4), "CO - STEL\t"},
        {GasNamed(*session, co, 5), "CO - TWA\t"},
        {GasNamed(*session, QStringLiteral("H2S")), "H2S\t\t"},
    };
    for (const Case& c : cases) {
        ASSERT_GE(c.gas, 0) << c.lead;
        const Gas& gas = *session->GetGas(c.gas);
        const QString lead = QString::fromLatin1(c.lead);
        const QString units = f.view->UnitsTexts()[gas.GetUnitsCode()];
        EXPECT_EQ(PeakLine(text, lead, "Peak High").toStdString(),
                  Expected(lead, "Peak High", Extreme(*session, c.gas, true), gas.GetDecimalPlaces(), units)
                      .toStdString());
    }
}
