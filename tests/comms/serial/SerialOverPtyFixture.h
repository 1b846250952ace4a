#pragma once
// The serial comms over a real pseudo-terminal: QSerialPort on the slave end, a simulated logger
// (SimQuorelLogger served by SimInstrument) on the master end, and a tick loop that runs the comms
// until a condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "platform/Profile.h"
#include "tests/comms/serial/SerialCommsFixture.h"
#include "tests/sim/PtyComPortMap.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/SimInstrument.h"
#include "tests/sim/TickUntil.h"

inline constexpr int kPtyCom = 3;

using PtyMap = PtyComPortMap; // COM kPtyCom is the pseudo-terminal

class SerialOverPty : public SerialCommsFixture
{
protected:
    using Family = SimQuorelLogger::Family;
    using Clock = std::chrono::steady_clock;

    PtyPair pty;
    PtyMap map;
    QSerialPortOpener opener{map};
    std::unique_ptr<SimInstrument> sim;
    std::optional<int> savedProfilePort;
    const QString kCommunications = QStringLiteral("Communications");
    const QString kPortKey = QStringLiteral("TypeA COM: Port");

    void SetUp() override
    {
        ASSERT_TRUE(pty.IsOpen()) << pty.ErrorText().toStdString();
        map.path = pty.slavePath();
        Deliver();
    }
    void TearDown() override
    {
        comms.reset();
        if (sim)
            sim->Stop();
        Deliver();
        if (savedProfilePort)
            Profile::WriteInt(kCommunications, kPortKey, *savedProfilePort);
    }

    // The profile names the pseudo-terminal as the port, as the program's profile names its port
    // (the port a comms object opens again by itself); put back when the test ends, even when an
    // assertion stops it.
    void UseThePtyAsTheProfilePort()
    {
        if (!savedProfilePort)
            savedProfilePort = Profile::GetInt(kCommunications, kPortKey, 1);
        Profile::WriteInt(kCommunications, kPortKey, kPtyCom);
    }

    // A Type B-D unit takes `modelCode` as its model (128 a Type B, 133 a Type D). `portFree`
    // false: something else holds the port, so the first open is expected to fail.
    void Start(Family family, int modelCode = 128, bool portFree = true)
    {
        unit = std::make_unique<SimQuorelLogger>(family);
        QByteArray memory = PatternMemory(family == Family::TypeA ? 9 : std::uint8_t(modelCode), 3);
        if (family == Family::TypeA) {
            unit->SetMemory(memory);
            for (int a = 0; a < 256; ++a)
                unit->SetRegister(a, std::uint8_t(a + 1));
            unit->SetRegister(0, '<'); // kind byte
            unit->SetRegister(3, 5);   // serial word 5
            unit->SetRegister(4, 0);
        } else {
            // Log of 1000 words ending at 10000; unit number 0x0102; model 128.
            memory[20] = char(10000 & 0xFF);
            memory[21] = char(10000 >> 8);
            memory[22] = char(1000 & 0xFF);
            memory[23] = char(1000 >> 8);
            memory[4] = 2;
            memory[5] = 1;
            memory[300] = 12;
            unit->SetMemory(memory);
        }
        sim = std::make_unique<SimInstrument>(pty.masterFd());
        sim->SetResponder(unit->Responder());
        sim->Start();

        SerialTiming timing = SerialTiming::Real();
        auto real = timing.sleep;
        timing.sleep = [real](int ms) { real(ms / 10); }; // pacing kept in order, not in length
        MakeComms(opener, timing);
        comms->OpenPort(kPtyCom);
        ASSERT_EQ(comms->IsPortOpen(), portFree);
        comms->EnableComms(true);
    }

    // Ticks about every millisecond until `done`, for at most `seconds` of wall time.
    bool RunUntil(const std::function<bool()>& done, int seconds = 30)
    {
        return TickUntil(*comms, done, seconds);
    }
    void FindAndConnect()
    {
        ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
        Deliver();
    }
};
