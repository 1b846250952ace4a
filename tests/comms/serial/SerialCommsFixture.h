#pragma once
// What the serial comms fixtures share, whatever carries the bytes (an in-process port or a real
// pseudo-terminal): the recorders the comms report to, the simulated unit and the comms under test,
// the wiring between them, and the answers the requester heard.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ScriptedPrompt.h"
#include "tests/comms/serial/SerialTestKit.h"

class SerialCommsFixture : public ::testing::Test
{
protected:
    RecordingSink sink;
    RecordingStarter starter;
    FakeHost host;
    Recorder requester{QStringLiteral("req")};
    Recorder listener{QStringLiteral("lis")};
    ScriptedPrompt prompt;
    std::unique_ptr<SimQuorelLogger> unit;
    std::unique_ptr<CQuorelComms> comms;

    // Makes the comms with its ports opened by `opener`, reporting to the recorders, connecting
    // on its own once a port is open. The caller opens the port and enables the comms.
    void MakeComms(SerialPortOpener& opener, const SerialTiming& timing)
    {
        comms = std::make_unique<CQuorelComms>();
        comms->SetPortOpener(&opener);
        comms->SetRawDownloadSink(&sink);
        comms->SetLogStarter(&starter);
        comms->SetTiming(timing);
        comms->SetHost(&host);
        comms->AddListener(&listener);
        comms->SetAutoConnect(true);
    }
    bool Idle() const { return comms->GetMode() == comms::COMMSMODE_CONNECTED && !comms->IsRequestRunning(); }
    // Delivers the posted messages; answers those the requester heard.
    std::vector<Heard> AnswersToRequester()
    {
        std::vector<Heard> out;
        for (const auto& h : Deliver())
            if (h.who == QStringLiteral("req"))
                out.push_back(h);
        return out;
    }
};
