#pragma once
// The older raw download file (no container) and its rewrite as a ".qel" container.
//
// Older raw file: the unit's memory image (first byte the device code), optionally followed by
// - a "#SESSIONDATA#" trailer (store folder and session records; the last T bytes, T in the file's
//   last two bytes), and
// - Type A note records ("/*PM" ... "PM*/", run number, record length), read from the end.
//
// Container form written by Log::SaveAsContainer (version byte = device code, kind 0):
//   "RawDataDumpBlock"       the memory image: the file without the bytes below
//   "RawDataTrailerBlock"    present only when something followed the memory: those bytes exactly,
//                            in file order (note records and / or "#SESSIONDATA#" trailer)
//   "SessionQuickInfoBlock"  one per session
// JoinRawImage gives back the old file byte for byte, so a reader that treats the joined bytes as the
// older raw file (its trailer, its notes, the 5300 cut) gets the same sessions, notes and store folder.
// A container without the trailer block joins to its "RawDataDumpBlock" alone.

#include <QByteArray>

class FileMan;

namespace RawDownloadFile {

inline constexpr const char* kDumpBlock = "RawDataDumpBlock";
inline constexpr const char* kTrailerBlock = "RawDataTrailerBlock";

struct Parts
{
    QByteArray memory;  // what goes into "RawDataDumpBlock"
    QByteArray trailer; // what followed it (empty when nothing did)
};

// Splits an older raw file:
// - first byte 0x88 (5300): when T (last two bytes) is below 0x4000, lies inside the file and the
//   13 characters at length - T read "#SESSIONDATA#", the last T bytes are the trailer;
// - other devices of exactly 32768 or 65536 bytes, or up to 32768 bytes: no trailer;
// - other devices longer than that: the memory is the first 65536 bytes (32768 when the file is not
//   longer than 65536); note records are walked from the end while their "PM*/" marker is present,
//   stopping at a record length below 20 or one that would reach into the memory.
Parts Split(const QByteArray& file);

// True when the 13 UTF-16 characters at `offset` read "#SESSIONDATA#" (each character the sum of its
// two bytes).
bool HasSessionDataMarker(const QByteArray& bytes, qsizetype offset);

// The older raw file's bytes from a container written by SaveAsContainer (or a plain ".qel"); empty when
// there is no "RawDataDumpBlock".
QByteArray JoinRawImage(const FileMan& container);

} // namespace RawDownloadFile
