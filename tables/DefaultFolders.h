#pragma once
// The default folder of a file kind, read from the profile section "File" at every use:
// "<kind> Default Directory chosen" (default 0) picks n, and "<kind> Default Directory n" holds the
// folder (default: the install folder's sub-folder, ProfileDefaults::DefaultKindFolder). The folder
// comes back with a trailing "/". Kinds: ".qel", ".qrg", ".mlg", ".cfg", ".csv".

#include <QString>

namespace DefaultFolders {

QString KindFolder(const QString& kind, const QString& subFolder);

// The three the graph window's save and export commands use.
QString CsvFolder();     // ".csv", "csvFiles"
QString MlgFolder();     // ".mlg", "mlgFiles"
QString SessionFolder(); // ".qrg", "qrgFiles"

} // namespace DefaultFolders
