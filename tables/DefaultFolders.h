#pragma once
// The default folder of a file kind, read from the profile section "File" at every use:
// "<kind> Default Directory chosen" (default 0) picks n, and "<kind> Default Directory n" holds the
// folder (default: the kind's sub-folder of the user's data folder, Paths::DataFolder, never the
// install folder, which an ordinary user cannot write). The folder comes back with a trailing "/".
// Kinds: ".qel", ".qrg", ".mlg", ".cfg", ".csv". Nothing here creates a folder: the writers make the
// folder they write into, and the file dialogs the folder they open in (OpenFolder).

#include <QString>

namespace DefaultFolders {

// The kind's sub-folder of the user's data folder, with a trailing "/".
QString DefaultKindFolder(const QString& subFolder);
QString KindFolder(const QString& kind, const QString& subFolder);

// The three the graph window's save and export commands use.
QString CsvFolder();     // ".csv", "csvFiles"
QString MlgFolder();     // ".mlg", "mlgFiles"
QString SessionFolder(); // ".qrg", "qrgFiles"

// The folder a file dialog opens in: `folder` made absolute and created when missing; the user's
// home folder when it is empty or cannot be made.
QString OpenFolder(const QString& folder);

} // namespace DefaultFolders
