#pragma once
// The name tables read from "strings.txt" at start-up (LoadNameTables, Translation.h): gas names by
// gas code, units names by units code, event names and texts by event index, and the sensor tables of
// the two instrument families. Every text result passes through TranslateText.
//
// Family A is the sensor table of device types 4 (5300) and 6; family B serves every other device
// type. Each lookup states which family it reads: some use family A for type 4 only.
//
// Thread rule: filled once at start-up, read from any thread afterwards (see Translation.h).

#include <cstdint>

#include <QString>

#include "tables/Translation.h"

// Long gas name of a gas code, or "Unknown" (both translated).
QString GetGasName(int gasCode);
// Short gas name of a gas code, or "???" (both translated).
QString GetGasShortName(int gasCode);
// Number of gas codes in the table.
int GetGasCount();

// Units name of a units code, or "Unknown" (both translated).
QString GetUnitsName(int unitsCode);

// Event name: index = code + 16 for device types 2 and 3, the code itself otherwise; "Undefined" for
// a code outside the table or an index the offset pushes outside it (all translated).
QString GetEventName(int eventCode, int deviceType);
// Event text: as GetEventName, with code + 32 for device type 4 when `variant` is set.
QString GetEventText(int eventCode, int deviceType, bool variant);

// Gas code of a sensor index: family A for types 4 and 6, else B; 20 outside the table.
std::uint8_t GetFamilySensorGasCode(int sensorIndex, int deviceType);
// Flag word of a sensor index: family A for types 4 and 6, else B; the first entry for an index
// outside the table, 0 for an empty table.
std::uint16_t GetFamilySensorFlags(int sensorIndex, int deviceType);
// Leading decimal number of the range text: family A for type 4 only, else B; 0 outside the table.
int GetFamilySensorRange(int sensorIndex, int deviceType);
// Leading decimal number of the parameter text: family A for types 4 and 6, else B; 0 outside.
int GetFamilySensorParam(int sensorIndex, int deviceType);
// Translated description: family A for types 4 and 6, else B. " " for a negative index or an empty
// table; the last entry for an index at or beyond the count.
QString GetFamilySensorText(int sensorIndex, int deviceType);
// Count of descriptions minus 1: family A for type 4 only, else B; -1 when empty.
int GetFamilySensorLastIndex(int deviceType);
