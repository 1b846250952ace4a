// The preparation of a low-range linearisation against a simulated Type D unit over a real
// pseudo-terminal: the values read and shown, the exact commands written in order, the profile
// written, the firmware refusal, the entry checks and a comms failure.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>

#include "platform/Paths.h"
#include "service/production/LinearRules.h"
#include "service/production/LowLinearPrepare.h"
#include "tests/service/linear/LinearUnitFixture.h"

namespace {

const QString kFlt = QStringLiteral("FLT\r\n#300#1$\r\n#301#0$\r\n");

class Prepare : public LinearUnit
{
protected:
    std::unique_ptr<CLowLinearPrepare> dialog;
    QString fltEntry = kFlt;

    // Unit: firmware `firmware`, overflow 1000 counts, decimal places from 302 and the type byte.
    void Open(int firmware = 5, int byte302 = 0x40, int typeByte = 0)
    {
        StartTypeD();
        unit->SetRegister(1, std::uint8_t(firmware));
        SetWord(306, 1000);
        unit->SetRegister(302, std::uint8_t(byte302));
        unit->SetRegister(2, std::uint8_t(typeByte));
        dialog = std::make_unique<CLowLinearPrepare>(comms.get(), [this](const QString& key) {
            return key == QStringLiteral("FLT") ? fltEntry : QString();
        });
        dialog->show();
    }
    bool WaitForOk()
    {
        return RunUntil([&] { return dialog->OkButton()->isEnabled(); });
    }
    void Type(const QString& calGas, const std::array<QString, 5>& points)
    {
        dialog->CalGasBox()->setText(calGas);
        for (int k = 0; k < 5; ++k)
            dialog->StepBox(k)->setText(points[std::size_t(k)]);
    }
    std::array<QString, 6> Shown() const
    {
        std::array<QString, 6> out{dialog->CalGasBox()->text()};
        for (int k = 0; k < 5; ++k)
            out[std::size_t(k) + 1] = dialog->StepBox(k)->text();
        return out;
    }
};

} // namespace

TEST_F(Prepare, WritesTheFlatTextValuesAndModeInOrderAndStoresTheValues)
{
    Open();
    EXPECT_FALSE(dialog->OkButton()->isEnabled()); // no overflow limit yet
    ASSERT_TRUE(WaitForOk());
    EXPECT_EQ(TakeCommands(), QStringList({"#1?", "#306?", "#307?", "#302?", "#2?"}));
    // Nothing stored yet: the defaults in counts, shown with one decimal place.
    EXPECT_EQ(Shown(), (std::array<QString, 6>{"5.0", "1.6", "2.5", "5.0", "7.5", "10.0"}));
    EXPECT_EQ(dialog->SensorOverflow(), 100.0f);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(dialog->MinutesBox(k)->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog->SecondsBox(k)->text(), QStringLiteral("0"));
    }

    Type(QStringLiteral("2.5"), {"0", "2.5", "5", "7.5", "25.56"});
    dialog->MinutesBox(0)->setText(QStringLiteral("3"));
    dialog->SecondsBox(0)->setText(QStringLiteral("5"));
    dialog->OnOK();
    EXPECT_FALSE(dialog->OkButton()->isEnabled()); // while the writes run
    ASSERT_TRUE(RunUntil([&] { return !dialog->isVisible(); }, 60));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // The flat text without its label, the 22 value writes, then those again with the mode.
    const QStringList values = {"#317#25$",  "#318#0$", "#377#0$",   "#378#0$", "#379#25$",  "#380#0$",
                                "#381#50$",  "#382#0$", "#383#75$",  "#384#0$", "#385#0$",   "#386#1$",
                                "#147#185$", "#148#0$", "#149#180$", "#150#0$", "#151#180$", "#152#0$",
                                "#153#180$", "#154#0$", "#155#180$", "#156#0$"};
    const QStringList mode = Lines(linear::ModeText(QStringLiteral("Prepare Mode"), true));
    ASSERT_EQ(mode.size(), 15);
    EXPECT_EQ(mode.first(), QStringLiteral("#42#80$"));
    EXPECT_EQ(mode.mid(12), QStringList({"#54#0$", "#157#8$", "#158#7$"}));
    EXPECT_EQ(TakeCommands(), QStringList({"#300#1$", "#301#0$"}) + values + values + mode);
    // 25.56 with one decimal place is 255.6 counts, rounded to 256.
    EXPECT_EQ(unit->Register(385), 0);
    EXPECT_EQ(unit->Register(386), 1);
    EXPECT_EQ(unit->Register(157), 8);
    EXPECT_EQ(unit->Register(158), 7);
    QByteArray text;
    for (int p = 42; p <= 53; ++p)
        text += char(unit->Register(p));
    EXPECT_EQ(text, QByteArray("Prepare Mode"));
    EXPECT_EQ(unit->Register(54), 0);

    const QString s = QStringLiteral("Low Linear Key");
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Low Linear Cal Gas"), 0), 25);
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Low Linear Step #5"), 0), 256);
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Low Linear num decimals"), -1), 1);
    EXPECT_EQ(Profile::GetInt(s, QStringLiteral("Step Interval 1 Seconds"), 0), 185);
    ASSERT_FALSE(prompt.calls().empty());
    EXPECT_TRUE(prompt.calls().back().text.startsWith(QStringLiteral("Perform linearisation calibration")));
}

TEST_F(Prepare, FirmwareFourIsRefusedAndNothingIsWritten)
{
    Open(4);
    ASSERT_TRUE(RunUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TakeCommands(), QStringList({"#1?"}));
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(prompt.calls()[0].text.endsWith(QStringLiteral("Current unit firmware version number = 4")));
}

TEST_F(Prepare, EntryChecksAndTheFlatTextRefuseBeforeAnythingIsSent)
{
    Open(5, 0x80); // two decimal places: overflow 10.00
    ASSERT_TRUE(WaitForOk());
    TakeCommands();
    struct Case
    {
        QString calGas;
        std::array<QString, 5> points;
        QString flt;
        const char* message; // the start of the message
    };
    const Case cases[] = {
        {"10.01", {"1", "2", "5", "8", "10.01"}, kFlt, "Incorrect Cal Gas Level"},
        {"0", {"0", "2", "5", "8", "10"}, kFlt, "Incorrect Cal Gas Level"},
        {"", {"0", "2", "5", "8", "10"}, kFlt, "Incorrect Cal Gas Level"}, // empty counts as 0
        {"5", {"-1", "2", "5", "8", "10"}, kFlt, "Linearisation Points must be positive"},
        {"2", {"1", "2", "2", "3", "4"}, kFlt, "Linearisation Points cannot be equal"},
        {"4.5", {"0", "2", "5", "8", "10"}, kFlt, "One Linearisation Point must equal cal gas level"},
        // Beyond the unit's 16-bit words at two places (655.35): once sent as "#384#-8388608$".
        {"10", {"0", "2", "5", "10", "655.36"}, kFlt, "Linearisation Points must be within the range"},
        {"10", {"0", "2", "5", "10", "100000000000"}, kFlt, "Linearisation Points must be within the range"},
        {"10.00", {"0", "2", "5", "8", "10"}, QString(), "The flat-linear command"},             // no entry
        {"10.00", {"0", "2", "5", "8", "10"}, QStringLiteral("FLT"), "The flat-linear command"}, // label only
        {"10.00", {"0", "2", "5", "8", "10"}, QStringLiteral("FLT#1?"), "The flat-linear command"}, // a query
    };
    for (const Case& c : cases) {
        prompt.clear();
        fltEntry = c.flt;
        Type(c.calGas, c.points);
        dialog->OnOK();
        ASSERT_EQ(prompt.calls().size(), 1u) << c.message;
        EXPECT_TRUE(prompt.calls()[0].text.startsWith(QString::fromLatin1(c.message)))
            << prompt.calls()[0].text.toStdString();
        // A missing or unusable entry also says where the settings file belongs.
        if (c.flt != kFlt) {
            EXPECT_TRUE(prompt.calls()[0].text.contains(
                QStringLiteral("The service settings file ") +
                QDir::toNativeSeparators(Paths::InstallFolder() + QStringLiteral("/QelServ.ini"))))
                << prompt.calls()[0].text.toStdString();
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->OkButton()->isEnabled());
    }
    // A minutes box that holds no number.
    prompt.clear();
    fltEntry = kFlt;
    Type(QStringLiteral("10.00"), {"0", "2", "5", "8", "10"});
    dialog->SecondsBox(2)->setText(QString());
    dialog->OnOK();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Enter an integer."));
    // An interval longer than the unit's 16-bit word of seconds (1092 minutes 15 seconds).
    dialog->SecondsBox(2)->setText(QStringLiteral("15"));
    dialog->MinutesBox(2)->setText(QStringLiteral("1092"));
    prompt.clear();
    dialog->SecondsBox(2)->setText(QStringLiteral("16"));
    dialog->OnOK();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text,
              QStringLiteral("A step interval can be at most 1092 minutes 15 seconds."));
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(TakeCommands().isEmpty());
}

TEST_F(Prepare, TypeByteSixMeansNoDecimalPlaces)
{
    Open(5, 0x80, 0x36);
    ASSERT_TRUE(WaitForOk());
    EXPECT_EQ(dialog->DecimalPlaces(), 0);
    EXPECT_EQ(dialog->SensorOverflow(), 1000.0f);
    EXPECT_EQ(Shown(), (std::array<QString, 6>{"50", "16", "25", "50", "75", "100"}));
}

TEST_F(Prepare, ACommsFailureNamesItsStepAndOkStartsTheWritesAgain)
{
    Open();
    ASSERT_TRUE(WaitForOk());
    Type(QStringLiteral("5"), {"1", "2.5", "5", "7.5", "10"});
    sim->SetSilent(true);
    dialog->OnOK();
    ASSERT_TRUE(RunUntil([&] { return !comms->IsRequestRunning() && !dialog->IsWaiting(); }, 30));
    Deliver();
    QStringList texts = PromptTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Communications Time Out")));
    EXPECT_EQ(texts.back(), QStringLiteral("Comms failed during - COMMS_FLAT_LINEAR"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    EXPECT_EQ(dialog->CommsStep(), CLowLinearPrepare::COMMS_FLAT_LINEAR);

    // The unit back: it is found again and OK runs the writes from the flat text.
    sim->SetSilent(false);
    FindAndConnect();
    TakeCommands();
    dialog->OnOK();
    ASSERT_TRUE(RunUntil([&] { return !dialog->isVisible(); }, 60));
    const QStringList sent = TakeCommands();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), QStringLiteral("#300#1$"));
    EXPECT_EQ(sent.last(), QStringLiteral("#158#7$"));
}

TEST_F(Prepare, ClosingWhileARequestRunsAbortsIt)
{
    Open();
    ASSERT_TRUE(dialog->IsWaiting());
    ASSERT_TRUE(comms->IsRequestRunning());
    dialog->reject();
    EXPECT_FALSE(comms->IsRequestRunning());
    EXPECT_FALSE(dialog->IsWaiting());
    Deliver(); // the aborted request's "Comms Failed" reaches a dialog that no longer waits
    EXPECT_TRUE(std::none_of(prompt.calls().begin(), prompt.calls().end(), [](const auto& c) {
        return c.text.startsWith(QStringLiteral("Comms failed during"));
    }));
}
