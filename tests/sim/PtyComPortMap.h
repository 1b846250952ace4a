#pragma once
// A COM-port map with one port: COM `com` (3 unless told) is the pseudo-terminal at `path`, every
// other number is absent. Tests point the serial comms at a simulated instrument through it.

#include <QString>

#include "comms/serial/ComPortMap.h"

class PtyComPortMap final : public ComPortMap
{
public:
    explicit PtyComPortMap(int com = 3) : m_com(com) {}

    QString path; // the pseudo-terminal's device path

    QString DevicePath(int n) const override { return n == m_com ? path : QString(); }
    bool IsPresent(int n) const override { return n == m_com; }

private:
    int m_com;
};
