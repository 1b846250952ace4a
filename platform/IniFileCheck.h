#pragma once
// Whether an INI file as QSettings writes it holds all its entries: one "key=value" line per entry,
// each ended by a line feed, under "[section]" lines. Used to tell a profile the disk cut short.

#include <QByteArray>

namespace IniFileCheck {

// True when `text` ends with a line feed (or is empty) and has at least `entries` key lines; more
// are allowed, since another program may add entries to a shared file between write and check.
bool HoldsEntries(const QByteArray& text, qsizetype entries);

} // namespace IniFileCheck
