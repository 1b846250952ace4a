#pragma once
// A GraphHost for the menu and command tests: chosen service features, the copied-trace slot, a
// comms object, and a record of the buttons, menu items, frame commands and toolbars asked for.
// Installed over the view fixture's host for the test's lifetime (declare it after the fixture).

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "comms/CommsBase.h"
#include "comms/CommsModes.h"
#include "graph/SessionDoc.h"
#include "tests/graph/FakeGraphHost.h"

// A comms object whose link state the test sets.
class FakeLinkComms : public CCommsBase
{
public:
    void SetConnected(bool on) { SetMode(on ? comms::COMMSMODE_CONNECTED : comms::COMMSMODE_LISTENING); }
};

class MenuTestHost : public FakeGraphHost
{
public:
    bool HasServiceFeature(int feature) override { return features.count(feature) != 0; }
    boost::shared_ptr<Gas> CopiedTrace() override { return copied; }
    CCommsBase* Comms() override { return comms; }
    void ShowToolBarButton(int id, bool shown) override
    {
        buttonCalls.emplace_back(id, shown);
        buttons[id] = shown;
    }
    void ShowMenuItem(int id, bool shown) override { menuItems[id] = shown; }
    void RunFrameCommand(int id) override { frameCommands.push_back(id); }
    void SetGraphArrange(int value) override { arrange = value; }
    void LoadMainToolBar(int id) override { toolBars.push_back(id); }

    // The calls for button `id` so far.
    int ButtonCallCount(int id) const
    {
        int n = 0;
        for (const auto& [b, shown] : buttonCalls)
            n += b == id ? 1 : 0;
        return n;
    }

    std::set<int> features;
    CCommsBase* comms = nullptr;
    std::vector<std::pair<int, bool>> buttonCalls;
    std::map<int, bool> buttons;
    std::map<int, bool> menuItems;
    std::vector<int> frameCommands;
    std::vector<int> toolBars;
    int arrange = -1;
};
