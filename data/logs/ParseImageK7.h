#pragma once
// The parser of one session of a K7, Tlm or NX log image (device code 140, family 7).
//
// Reads from `params` (the download container) "HW_INFO", "USER", "CH_CAL" and "CH_CONFIG"
// occurrence 0 (a missing block, or one of the wrong size, stays empty; decoded once for the sessions
// of a run, through `units`), and from `session` (one
// "SESSION" container, LogWorker5400SortRecord.h) its records, "EVENTS" and "DATA". Gases, in list
// order: one trace per channel (every channel described by CH_CONFIG occurrence 0), then "Temp" (stamp
// flags bit 3), "Volts" (battery, bit 4), "Volts" (HW_INFO hardware flags B bit 5), "Tlm Signal
// Strength - %" (bit 7).
//
// A channel trace's data type is bits 0-1 of the channel's options word in the session's
// "CHANNEL_SETUP" record when that record is there and of the right length; otherwise the USER block's
// logged value (options A bit 5: 3 average, else 0 instantaneous).
//
// The session fails (false) when its stamp is missing, when the stamp's channel count is outside 1..6,
// or when the user answers No to the "Event Block Error" box.
//
// Runs on the log-parse worker; questions go through `runOnUserThread`.

#include <cstdint>

#include "data/core/FileMan.h"
#include "data/logs/FlashReadings.h"
#include "data/logs/FlashUnitCache.h"
#include "data/model/Session.h"
#include "platform/OleDateTime.h"

bool ParseImageK7(Session& session, const FileMan& params, const FileMan& sessionContainer,
                  const FlashReadings& readings, FlashUnitCache& units,
                  const Session::UserThreadRunner& runOnUserThread);

// The session's serial number: month x 1,000,000 + (year modulo 10) x 100,000 + the HW_INFO serial
// number, with the month and year of the HW_INFO date (-1 each when it is invalid), kept as an
// unsigned 32-bit number (the high half of the 64-bit serial is 0).
std::uint64_t K7SerialNumber(const OleDateTime& hwInfoDate, std::int32_t serialNumber);
