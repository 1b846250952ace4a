#pragma once
// The link names: program-wide values that the link's discovery writes when it finds a unit (and
// empties when it drops the link), and that the comms bar, the start page and the link read.
//
// Thread rule: written by link workers, read on the user-interface thread; every accessor locks.

#include <QString>

namespace LinkNames {

// 1 when the link runs over infrared (or its relay), 0 over Bluetooth. Initially 1.
int LinkOverIrDA();
void SetLinkOverIrDA(int overIrDA);

QString LinkModelName();
void SetLinkModelName(const QString& name);
QString LinkBtDeviceName();
void SetLinkBtDeviceName(const QString& name);
QString LinkIrFirmwareText();
void SetLinkIrFirmwareText(const QString& text);
QString LinkBtFirmwareText();
void SetLinkBtFirmwareText(const QString& text);

// The name of the link in use: LinkModelName over infrared, else LinkBtDeviceName.
QString LinkNameInUse();

// Back to the start values (tests).
void Reset();

} // namespace LinkNames
