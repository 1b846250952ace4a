#pragma once
// The process-wide map from an upper-case gas name to a gas code, used by the K7, Tlm and NX parsers
// (which name their channels). Guarded by a mutex: the parse workers fill and read it.
//
// Codes: TEMPERATURE 0, O2 1, CH4 2, CO 3, H2S 4, NO2 5, NO 6, H2 7, CO2 8, SO2 9, CL2 10, HCN 11,
// NH3 12, VOC 13, RH 14, HCL 15, O3 16, ETO 17, JET 19, PEN 20, HEX 21, PRO 22, PH3 23,
// BATTERY VOLTAGE 24, RAW GAS 25, GPRS SIGNAL STRENGTH 26 (no name for 18).

#include <QString>

// Fills the map with the fixed names (adds any that are missing).
void BuildGasCodeMap();
// The code of the upper-cased name; a name not in the map is added with code 0 and gives 0 (so an
// unknown name reads as TEMPERATURE). Builds the map first when it is empty.
int GasCodeFromName(const QString& name);
// Whether the upper-cased name is in the map (for callers that must tell an unknown name apart).
bool GasCodeMapContains(const QString& name);
