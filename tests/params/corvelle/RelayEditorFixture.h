#pragma once
// The parameter editor over the fake infrared relay: a simulated K7, Tlm or NX unit on a loopback
// socket, the link object finding it, and an editor view listening to the link. A test's SetUp calls
// PrepareUnit, changes `unit`'s blocks as its case needs, then calls StartLink.
#include <memory>

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "comms/LinkNames.h"
#include "params/Config.h"
#include "params/ConfigDoc.h"
#include "platform/Profile.h"
#include "platform/ScriptedPrompt.h"
#include "tables/NameTables.h"
#include "tests/comms/link/LinkTestKit.h"
#include "tests/params/editor/EditorKit.h"
#include "tests/sim/LinkUnitImages.h"

class RelayEditorFixture : public ::testing::Test
{
protected:
    explicit RelayEditorFixture(SimLinkUnit::Family family) : unit{family} {}

    static void SetUpTestSuite() { LoadNameTables(QStringLiteral(TRELVIX_SOURCE_DIR "/res")); }

    // A profile of the test's own and the unit's standard blocks.
    void PrepareUnit()
    {
        LinkNames::Reset();
        Profile::UseFile(dir.filePath(QStringLiteral("profile.ini")));
        linkfixture::PutBlocks(unit);
    }
    // The relay offers `unit` under `name`; the link finds it and the editor listens to it.
    void StartLink(const QString& name = QStringLiteral("Corvelle"))
    {
        relay.SetUnit(&unit, name);
        link = std::make_unique<CCommsThread>(linktest::RelayConnection(relay.Port()));
        link->SetTiming(linktest::Fast());
        link->InitControls();
        link->EnableComms(true);
        link->Start(&frame);
        ASSERT_TRUE(linktest::WaitUntil([this] { return link->IsUnitConnected(); }));
        host.link = link.get();
        host.dataFolder = dir.path();
        view.OnInitialUpdate();
        link->AddListener(&view);
    }
    void TearDown() override
    {
        if (link) {
            link->StopWorker();
            link.reset();
        }
        LinkNames::Reset();
        Profile::UseFile({});
    }
    // Reads the unit into the editor and waits until the editor and the link are idle.
    void Read()
    {
        host.closed = 0;
        view.SetReadFromUnit(true);
        view.StartRetrieve();
        ASSERT_TRUE(linktest::WaitUntil(
            [this] {
                return view.AreParametersLoaded() && view.GetCommsState() == CConfig::StateIdle &&
                       !link->IsRequestRunning();
            },
            20000));
    }

    class LinkHost : public RecordingConfigHost
    {
    public:
        CCommsBase* link = nullptr;
        CCommsBase* Comms() override { return link; }
    };

    QTemporaryDir dir;
    ScriptedPrompt prompt;
    SimRelay relay;
    SimLinkUnit unit;
    QObject frame;
    std::unique_ptr<CCommsThread> link;
    LinkHost host;
    CConfigDoc doc;
    CConfig view{&doc, &host};
};
