#pragma once
// CCommsThreadBt: the link object over Bluetooth, the twin of CCommsThread. Its differences: the
// Bluetooth connection; LinkOverIrDA 0; its own discovery box; "in range" (state 2) only after a
// successful connect; no protocol version test; the keep-alive is a new inquiry and a ping on every
// 90th idle pass, skipped while another exchange holds the stream, and a failure lets the unit go at
// once; the worker does not wait for the unit to leave.

#include "comms/link/CommsThread.h"

class CCommsThreadBt final : public CCommsThread
{
    Q_OBJECT
public:
    // `connection` unset: a Bluetooth connection over the QtBluetooth inquiry.
    explicit CCommsThreadBt(std::unique_ptr<LinkConnection> connection = {}, QWidget* parent = nullptr);
};
