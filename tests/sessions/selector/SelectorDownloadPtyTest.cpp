// A serial download over a real pseudo-terminal from a simulated logger lands, through the selector
// document, as a ".qel" container in the default folder under the day's default name, its dump block
// byte for byte the unit's memory.
#include <chrono>
#include <thread>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "data/core/FileMan.h"
#include "sessions/SessionSelectorDoc.h"
#include "tests/comms/serial/SerialCommsFixture.h"
#include "tests/sessions/SelectorTestKit.h"
#include "tests/sim/PtyComPortMap.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/TickUntil.h"

namespace {

constexpr int kCom = 3;

using PtyMap = PtyComPortMap; // COM kCom is the pseudo-terminal

// The members are built in the order they are declared, and that order matters: the port map
// exists before the opener takes it, and the selector host exists before the document is handed
// its address.
class SelectorSerialDownload : public SerialCommsFixture
{
protected:
    QTemporaryDir dir;
    PtyPair pty;
    PtyMap map;
    QSerialPortOpener opener{map};
    std::unique_ptr<SimInstrument> sim;
    FakeSelectorHost selectorHost;
    CSessionSelectorDoc doc{&selectorHost};

    void TearDown() override
    {
        comms.reset();
        // The simulator is null when the test stopped before creating it, for example when the
        // pseudo-terminal failed to open.
        if (sim)
            sim->Stop();
        Deliver();
    }
    // The caller asserts the result, so a false return from TickUntil ends the test at that step;
    // the wait allows 60 seconds unless told otherwise.
    bool RunUntil(const std::function<bool()>& done, int seconds = 60)
    {
        return TickUntil(*comms, done, seconds);
    }
};

} // namespace

TEST_F(SelectorSerialDownload, DownloadLandsAsAQelFileInTheDefaultFolder)
{
    ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
    // The port map sends COM kCom to the slave side, while the simulator serves the master side.
    map.path = pty.slavePath();
    UseFolders(dir.filePath(QStringLiteral("qel")), dir.filePath(QStringLiteral("qrg")));
    const QDate today = QDate::currentDate();
    // The date is read once and the clock always returns it, so the expected file name built below
    // uses the same day even if the run crosses midnight.
    doc.SetClock([today] { return today; });

    unit = std::make_unique<SimQuorelLogger>(SimQuorelLogger::Family::TypeA);
    unit->SetMemory(PatternMemory(9, 3));
    // Register a holds a+1, so register 255 wraps to 0; registers 0, 3 and 4 are then overwritten
    // with their own values.
    for (int a = 0; a < 256; ++a)
        unit->SetRegister(a, std::uint8_t(a + 1));
    unit->SetRegister(0, '<');
    unit->SetRegister(3, 5);
    unit->SetRegister(4, 0);
    sim = std::make_unique<SimInstrument>(pty.masterFd());
    sim->SetResponder(unit->Responder());
    sim->Start();

    SerialTiming timing = SerialTiming::Real();
    auto real = timing.sleep;
    // Each wait is cut to a tenth, so a 500 ms wait sleeps 50 ms. The real sleep is captured by
    // value so the new lambda does not call itself.
    timing.sleep = [real](int ms) { real(ms / 10); };
    MakeComms(opener, timing);
    // The sink is set before the port opens, so the downloaded image reaches the document's sink
    // and not only the buffer below.
    comms->SetRawDownloadSink(&CSessionSelectorDoc::DownloadSink()); // as the application does
    selectorHost.serial = QStringLiteral("JVL00328450");
    comms->OpenPort(kCom);
    ASSERT_TRUE(comms->IsPortOpen());
    comms->EnableComms(true);
    ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
    Deliver();

    auto image = boost::make_shared<QByteArray>();
    ASSERT_TRUE(comms->DownloadLog(&requester, image, 0));
    // Waits until the fixture's starter has recorded at least one start.
    ASSERT_TRUE(RunUntil([&] { return !starter.starts.empty(); }));

    // With an empty folder the counter starts at 01; on 2024-01-01 this gives
    // qel/20240101_JVL00328450_01.qel.
    const QString expected = dir.filePath(QStringLiteral("qel/")) +
                             today.toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral("_JVL00328450_01.qel");
    EXPECT_EQ(doc.GetLogPath(), expected);
    EXPECT_EQ(doc.GetLogName(), QFileInfo(expected).completeBaseName());
    FileMan file;
    ASSERT_TRUE(file.LoadFile(expected));
    EXPECT_EQ(file.GetVersion(), 9);
    ASSERT_NE(file.FindBlockData(QStringLiteral("RawDataDumpBlock")), nullptr);
    // The dump block must match the simulated memory byte for byte.
    EXPECT_EQ(*file.FindBlockData(QStringLiteral("RawDataDumpBlock")), unit->Memory());
}
