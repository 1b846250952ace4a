#pragma once
// Meridane3800Connection: the worker's view of one unit over infrared (here: the relay). Discover
// names the unit in LinkNames (LinkModelName, LinkOverIrDA 1) and, for "Corvelle" and "Tlm",
// reads its serial number and protocol version through IAS; Connect opens the "Communications"
// service and runs the handshake; the keep-alive poll is a new discovery (never the data stream).
// A relay that stopped answering (stopped, restarted, its connection broken) is connected again by
// the next discovery or poll, so the worker finds the unit again once the relay is back.
//
// Ownership: owns its discovery (made by the factory when the connection is made) and, while
// connected, the command layer. Thread rule: LinkConnection.h.

#include <functional>
#include <memory>

#include "comms/link/ConnectionCore.h"

class CIrDADiscovery;

class Meridane3800Connection final : public ConnectionCore
{
public:
    using DiscoveryFactory = std::function<std::unique_ptr<CIrDADiscovery>()>;

    // `factory` unset: a discovery from the relay settings.
    explicit Meridane3800Connection(DiscoveryFactory factory = {});
    ~Meridane3800Connection() override;

    bool Discover() override;
    bool IsDeviceFound() const override;
    bool IsDiscoveryUnavailable() const override;
    bool UsesRelay() const override;
    // In relay mode: the relay's address and what to check, for the "Could not discover!" box.
    QString DiscoveryFailureHint() const override;
    bool PollDevice() override;
    bool Connect() override;
    void Abort() override;

protected:
    void ClearLinkName() override;

private:
    // One discovery, in relay mode over a control connection made again when it has closed.
    bool DiscoverOnRelay();

    std::unique_ptr<CIrDADiscovery> m_discovery;
};
