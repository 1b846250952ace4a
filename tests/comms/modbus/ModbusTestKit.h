#pragma once
// The 5300 link against a real Modbus TCP server: a simulated 5300 (SimModbusServer) on a loopback
// port, the comms object connected to it through a real TCP socket, recorders for what it posts and
// a scripted prompt. The comms object is ticked by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <QCoreApplication>

#include "comms/CommsModes.h"
#include "comms/modbus/ModbusComms.h"
#include "comms/transport/TcpStream.h"
#include "platform/ScriptedPrompt.h"
#include "tests/comms/bar/CommsTestKit.h"
#include "tests/sim/SimModbusServer.h"

// A build date as the unit keeps it in registers 16 to 30.
inline constexpr const char* kBuildDateText = "Mar052024 12:30";

class Modbus5300Fixture : public ::testing::Test
{
public: // table cases reach the fixture through a reference
    SimModbusServer server;
    FakeHost host;
    Recorder requester{QStringLiteral("req")};
    Recorder listener{QStringLiteral("lis")};
    ScriptedPrompt prompt;
    std::unique_ptr<CModbusComms> comms;

    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning());
        QByteArray image(8192, '\0');
        for (int i = 0; i < 8192; ++i)
            image[i] = char((i * 7 + 3) & 0xFF);
        server.SetImage(image);
        server.SetIdentity(136, 6123, 274, kBuildDateText);
        Deliver();
    }
    void TearDown() override
    {
        comms.reset();
        Deliver();
    }

    // Makes the comms object talking to the server and waits until the unit has connected.
    void MakeComms(bool connect = true)
    {
        const int port = server.Port();
        comms = std::make_unique<CModbusComms>();
        comms->SetConnector([port](QString* error) -> std::unique_ptr<ByteStream> {
            return TcpStream::Connect(QStringLiteral("127.0.0.1"), port, 1000, error);
        });
        comms->SetHost(&host);
        comms->AddListener(&listener);
        comms->SetAutoConnect(true);
        comms->OpenPort(0);
        comms->EnableComms(true);
        if (connect) {
            ASSERT_TRUE(RunUntil([&] { return comms->GetMode() == comms::COMMSMODE_CONNECTED; }));
        }
        Deliver();
    }

    // Ticks until `done`, for at most `seconds` of wall time.
    bool RunUntil(const std::function<bool()>& done, int seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            comms->OnTick();
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    bool RunUntilIdle()
    {
        return RunUntil([&] { return !comms->IsRequestRunning(); });
    }
    std::vector<Heard> AnswersTo(const QString& who)
    {
        std::vector<Heard> out;
        for (const auto& h : Deliver())
            if (h.who == who)
                out.push_back(h);
        return out;
    }
};
