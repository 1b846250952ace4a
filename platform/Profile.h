#pragma once
// The user's profile: sections and entries of int, string and binary values, in place of the
// registry profile under the company key. Every read names its default. Thread-safe.
//
// Backed by QSettings (organisation "Morvane Environmental", application "Trelvix"). Tests and
// portable use point it at a file of their own with `UseFile`, or set TRELVIX_PROFILE to a file path
// before the first read.

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Profile {

inline constexpr const char* kOrganisation = "Morvane Environmental";
inline constexpr const char* kApplication = "Trelvix";

int GetInt(const QString& section, const QString& entry, int defaultValue);
bool WriteInt(const QString& section, const QString& entry, int value);
QString GetString(const QString& section, const QString& entry, const QString& defaultValue = {});
bool WriteString(const QString& section, const QString& entry, const QString& value);
// A binary entry may hold zero bytes; that is a value, distinct from a missing entry.
QByteArray GetBinary(const QString& section, const QString& entry, const QByteArray& defaultValue = {});
bool GetBinary(const QString& section, const QString& entry, QByteArray& out);
bool WriteBinary(const QString& section, const QString& entry, const QByteArray& value);

bool Contains(const QString& section, const QString& entry);
bool DeleteEntry(const QString& section, const QString& entry);
bool DeleteSection(const QString& section);
QStringList Entries(const QString& section);
void Sync();

// Uses `path` (an INI file) from now on; an empty path returns to the user's own profile. Writes
// still held are stored in the file used until now first.
void UseFile(const QString& path);

// For a start that writes several entries before its window shows: from HoldWrites on, writes stay in
// memory (every read answers them at once, and they count as kept) until WriteHeld stores them all in
// one write of the file; a removal in between stores them with it. WriteHeld returns false when the
// file could not take them (counted in WriteFailures), true when it did or nothing was held; writes
// after it go to the file one by one again.
void HoldWrites();
bool WriteHeld();
// How many times the profile's file has been written (each write or removal, and each WriteHeld that
// had something to store): what a start costs the disk, for tests.
std::uint64_t FileWrites();
// A number that changes with every write or removal made through this interface and every UseFile:
// a reader that caches a value reads it again only when the number has changed.
std::uint64_t Revision();
QString StorePath();

} // namespace Profile
