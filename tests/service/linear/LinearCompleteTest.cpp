// The completion dialog against a simulated Type D unit over a real pseudo-terminal: the checking
// mode in the second and the final phase, a unit that is not prepared, the writing mode, and a comms
// failure.
#include <gtest/gtest.h>

#include "service/production/LinearComplete.h"
#include "service/production/LinearRules.h"
#include "tests/service/linear/LinearUnitFixture.h"

namespace {

class Complete : public LinearUnit
{
protected:
    std::unique_ptr<CLinearComplete> dialog;

    // A prepared unit, one decimal place: cal gas 2.5, points 0, 2.5, 5.0, 7.5, 10.0, flat factors.
    void PrepareUnit()
    {
        StartTypeD();
        SetWord(317, 25);
        const int points[5] = {0, 25, 50, 75, 100};
        for (int k = 0; k < 5; ++k)
            SetWord(377 + 2 * k, points[k]);
        unit->SetRegister(302, 0x40);
        unit->SetRegister(127, 1);
        unit->SetRegister(2, 0);
        for (int k = 0; k < 5; ++k)
            SetWord(387 + 2 * k, 32768);
    }
    int Run(int mode, const std::array<float, 5>& factors = {})
    {
        dialog = std::make_unique<CLinearComplete>(comms.get());
        dialog->SetMode(mode);
        dialog->SetFactors(factors);
        dialog->SetToday(QDate(2024, 3, 5));
        dialog->show();
        EXPECT_TRUE(RunUntil([&] { return !dialog->isVisible(); }, 60));
        return dialog->result();
    }
    QByteArray ModeTextInUnit() const
    {
        QByteArray text;
        for (int p = 42; unit->Register(p) != 0 && p < 80; ++p)
            text += char(unit->Register(p));
        return text;
    }
};

QStringList Queries(int from, int to)
{
    QStringList out;
    for (int p = from; p <= to; ++p)
        out << QStringLiteral("#%1?").arg(p);
    return out;
}

} // namespace

TEST_F(Complete, FlatFactorsAreTheSecondPhase)
{
    PrepareUnit();
    EXPECT_EQ(Run(CLinearComplete::MODE_CHECK), QDialog::Accepted);
    EXPECT_EQ(dialog->Phase(), CLinearComplete::PHASE_SECOND);
    EXPECT_EQ(dialog->CalGas(), 2.5f);
    EXPECT_EQ(dialog->AppliedLevels(), (std::array<float, 5>{0.0f, 2.5f, 5.0f, 7.5f, 10.0f}));
    const QStringList points =
        QStringList({"#317?", "#318?"}) + Queries(377, 386) + QStringList({"#302?", "#127?", "#2?"});
    const QStringList phase = Lines(linear::ModeText(QStringLiteral("Second Phase"), false));
    EXPECT_EQ(TakeCommands(), points + Queries(387, 396) + phase);
    EXPECT_EQ(ModeTextInUnit(), QByteArray("Second Phase"));
    EXPECT_EQ(unit->Register(127), 1); // the flag stays until the final phase
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(Complete, CorrectedFactorsAreTheFinalPhaseWhichClearsTheFlag)
{
    PrepareUnit();
    SetWord(393, 33000); // factor 4 no longer flat
    unit->SetRegister(157, 8);
    EXPECT_EQ(Run(CLinearComplete::MODE_CHECK), QDialog::Accepted);
    EXPECT_EQ(dialog->Phase(), CLinearComplete::PHASE_FINAL);
    const QStringList sent = TakeCommands();
    EXPECT_EQ(sent.mid(sent.size() - 3), QStringList({"#127#0$", "#157#88$", "#158#2$"}));
    EXPECT_EQ(ModeTextInUnit(), QByteArray("Final Phase"));
    EXPECT_EQ(unit->Register(127), 0);
    EXPECT_EQ(unit->Register(157), 88);
    EXPECT_EQ(unit->Register(158), 2);
}

TEST_F(Complete, AnUnpreparedOrInconsistentUnitIsRefusedWithNothingWritten)
{
    PrepareUnit();
    struct Case
    {
        int parameter, value;
    };
    // Each spoils one thing: the prepared flag, the order of the points, the cal gas on no point.
    const Case cases[] = {{127, 0}, {381, 20}, {317, 26}};
    for (const Case& c : cases) {
        const std::uint8_t kept = unit->Register(c.parameter);
        unit->SetRegister(c.parameter, std::uint8_t(c.value));
        prompt.clear();
        EXPECT_EQ(Run(CLinearComplete::MODE_CHECK), QDialog::Rejected) << c.parameter;
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_TRUE(prompt.calls()[0].text.startsWith(QStringLiteral("Invalid linearisation parameters")));
        EXPECT_TRUE(TakeCommands().filter(QStringLiteral("$")).isEmpty());
        unit->SetRegister(c.parameter, kept);
    }
}

TEST_F(Complete, WritingModeWritesTheFactorsAndTheDate)
{
    PrepareUnit();
    const std::array<float, 5> factors{35000.7f, 32768.0f, 30000.0f, 31000.2f, 36000.0f};
    EXPECT_EQ(Run(CLinearComplete::MODE_WRITE, factors), QDialog::Accepted);
    EXPECT_EQ(unit->Register(387), 184);
    EXPECT_EQ(unit->Register(388), 136); // 35000
    EXPECT_EQ(unit->Register(389) + 256 * unit->Register(390), 32768);
    EXPECT_EQ(unit->Register(393) + 256 * unit->Register(394), 31000);
    const QStringList sent = TakeCommands();
    ASSERT_EQ(sent.size(), 13);
    EXPECT_EQ(sent.mid(10), QStringList({"#397#5$", "#398#3$", "#399#25$"}));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(
        prompt.calls()[0].text.startsWith(QStringLiteral("Linearistaion parameters successfully written")));
}

TEST_F(Complete, ACommsFailureEndsWithItsMessageAndCancel)
{
    PrepareUnit();
    sim->SetSilent(true);
    EXPECT_EQ(Run(CLinearComplete::MODE_CHECK), QDialog::Rejected);
    EXPECT_EQ(PromptTexts().back(), QStringLiteral("Communications Error!! Arboting linearisation function"));
}
