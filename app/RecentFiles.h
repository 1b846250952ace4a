#pragma once
// The four-entry recent-file list: profile section "File", entries "Recent File 1" to "Recent File 4"
// (strings, default empty). The main frame shows the non-empty entries in its File menu.
// Thread rule: user-interface thread only.

#include <array>

#include <QString>

namespace recent {

inline constexpr int kCount = 4;
using List = std::array<QString, kCount>;

// The list after adding `path`: unchanged when the path is already listed (exact comparison);
// otherwise the first empty entry takes it; when none is empty, entries move down one place (the
// fourth is lost) and the path becomes the first.
List Added(const List& list, const QString& path);

List Read();
void Write(const List& list);
// Read, Added, Write (only the entries that changed are written).
void Add(const QString& path);

} // namespace recent
