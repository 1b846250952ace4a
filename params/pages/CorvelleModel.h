#pragma once
// The model group of a K7, Tlm or NX unit, from the link's kind name: the model name found over
// infrared (LinkModelName) when the link runs over infrared, else the Bluetooth device name. Compared
// without regard to case: "Corvelle", "Tlm", "NX" over infrared, "QR K7", "QR Tlm", "QR NX" over
// Bluetooth. Any other name is no group; the pages then treat the unit as the K7.
//
// Thread rule: user-interface thread only (the manufacturing page writes the kind name).

#include <QString>

enum class CorvelleGroup
{
    None,
    K7,
    Tlm,
    NX,
};

// The group of `kindName` as found over infrared (`overInfrared`) or Bluetooth.
CorvelleGroup CorvelleModelGroup(const QString& kindName, bool overInfrared);
// The kind name in use and its group, read from the link names now.
QString CorvelleKindName();
CorvelleGroup CorvelleCurrentGroup();
// True for the telemetry models (Tlm and NX): they carry the COMMU block.
inline bool IsTelemetryGroup(CorvelleGroup group)
{
    return group == CorvelleGroup::Tlm || group == CorvelleGroup::NX;
}
