// The test report in connected mode against simulated serial loggers on a real pseudo-terminal: the
// dialog reads the Type A unit's 107-byte image (option 4) and the Type B unit's image and builds
// their reports when "Comms Finished" arrives.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "export/SpreadShtList.h"
#include "service/report/ReportList.h"
#include "service/report/TestReportDlg.h"
#include "tests/comms/serial/SerialCommsFixture.h"
#include "tests/service/report/ReportRows.h"
#include "tests/sim/PtyComPortMap.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/TickUntil.h"

using Family = SimQuorelLogger::Family;
using Clock = std::chrono::steady_clock;

namespace {

// COM port number that `map` resolves to the pseudo-terminal's slave path; `Start` opens this port
// and not a real serial device.
constexpr int kCom = 3;

using PtyMap = PtyComPortMap; // COM kCom is the pseudo-terminal

// Each test gets its own pseudo-terminal pair, port map, opener and simulated instrument, so the
// serial comms under test talk through the pty to the `SimQuorelLogger` on the master side.
class ReportOverPty : public SerialCommsFixture
{
protected:
    PtyPair pty;
    PtyMap map;
    QSerialPortOpener opener{map};
    std::unique_ptr<SimInstrument> sim;

    void SetUp() override
    {
        // Stops the test when the pseudo-terminal could not be opened, and points the map at the
        // slave path before any port is opened.
        ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
        map.path = pty.slavePath();
    }
    void TearDown() override
    {
        // The comms object is released before the simulated instrument is stopped, and `Deliver`
        // then runs once more.
        comms.reset();
        if (sim)
            sim->Stop();
        Deliver();
    }
    void Start(Family family, const QByteArray& memory)
    {
        // Builds the simulated logger from `memory`, serves it on the pty master fd, shortens
        // every serial sleep and waits until the comms reach connected mode.
        unit = std::make_unique<SimQuorelLogger>(family);
        unit->SetMemory(memory);
        if (family == Family::TypeA) {
            // Register a holds a + 1, truncated to a byte, so register 255 holds 0; registers 0, 3
            // and 4 are then overwritten.
            for (int a = 0; a < 256; ++a)
                unit->SetRegister(a, std::uint8_t(a + 1));
            unit->SetRegister(0, '<');
            unit->SetRegister(3, 5);
            unit->SetRegister(4, 0);
        }
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();
        SerialTiming timing = SerialTiming::Real();
        auto real = timing.sleep;
        // Serial waits run at a tenth of their length through integer division: 250 ms becomes 25
        // ms, and anything under 10 ms becomes 0.
        timing.sleep = [real](int ms) { real(ms / 10); };
        MakeComms(opener, timing);
        comms->OpenPort(kCom);
        ASSERT_TRUE(comms->IsPortOpen());
        comms->EnableComms(true);
        ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
    }
    bool RunUntil(const std::function<bool()>& done, int seconds = 30)
    {
        // Ticks the comms through `TickUntil` until `done` holds or `seconds` run out (30 by
        // default), returning whether `done` held.
        return TickUntil(*comms, done, seconds);
    }
    static QString Cell(const CTestReportDlg& dlg, const QString& label)
    {
        // Value column of the report row whose label is `label`, read through `ReportValue`.
        return ReportValue(*dlg.List(), label);
    }
};

} // namespace

TEST_F(ReportOverPty, TypeAUnitReport)
{
    Start(Family::TypeA, PatternMemory(9, 3));
    CTestReportDlg dlg(comms.get());
    dlg.OnInitDialog();
    ASSERT_TRUE(RunUntil([&] { return ReportList::RowCount(*dlg.List()) > 0; }));
    // The ID in the model row is the first byte of the image the dialog read.
    EXPECT_EQ(Cell(dlg, QStringLiteral("Model:")),
              QStringLiteral("Quorel Type A Logger - ID = %1").arg(std::uint8_t(dlg.m_parameters->at(0))));
    // The Type A read stores 107 bytes in `m_parameters`.
    EXPECT_EQ(dlg.m_parameters->size(), 107);
    EXPECT_EQ(Cell(dlg, QStringLiteral("Serial Number:")), comms->GetSerialNumberText());
    EXPECT_EQ(Cell(dlg, QStringLiteral("Log Type:")), QStringLiteral("Instantaneous"));
}

TEST_F(ReportOverPty, TypeBUnitReport)
{
    QByteArray memory = PatternMemory(128, 3);
    // 10000 is 0x2710, so byte 20 is 0x10 and byte 21 is 0x27: low byte first, as at bytes 22 and
    // 23.
    memory[20] = char(10000 & 0xFF);
    memory[21] = char(10000 >> 8);
    memory[22] = char(1000 & 0xFF);
    memory[23] = char(1000 >> 8);
    memory[4] = 2;
    memory[5] = 1;
    memory[300] = 12;
    Start(Family::TypeBCD, memory);
    CTestReportDlg dlg(comms.get());
    dlg.OnInitDialog();
    ASSERT_TRUE(RunUntil([&] { return ReportList::RowCount(*dlg.List()) > 0; }));
    EXPECT_EQ(Cell(dlg, QStringLiteral("Model:")), QStringLiteral("Quorel Logger"));
    // Only the "QR" prefix of the Type B serial text is checked.
    EXPECT_TRUE(Cell(dlg, QStringLiteral("Serial Number:")).startsWith(QStringLiteral("QR")));
}
