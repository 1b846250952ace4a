#pragma once
// Defaults of profile entries that one part of the program edits and another reads to act on. Both
// sides read the entry with the constant here, so the preferences page shows what the reader does.

#include <QString>

namespace ProfileDefaults {

inline constexpr const char* kFileSection = "File";

// "File"/"Prompt User to Save .qel": ask where to store a download (0 = store without asking).
inline constexpr const char* kPromptSaveQel = "Prompt User to Save .qel";
inline constexpr int kPromptSaveQelDefault = 0;

// "File"/"Prompt User to Save .qrg files": ask where to store unpacked sessions.
inline constexpr const char* kPromptSaveQrg = "Prompt User to Save .qrg files";
inline constexpr int kPromptSaveQrgDefault = 0;

// "File"/"Open QEL Options": after a download 0 opens the newest sessions, 1 all of them, 2 none
// (the session selector comes forward).
inline constexpr const char* kOpenQelOptions = "Open QEL Options";
inline constexpr int kOpenQelOptionsDefault = 2;

// "File"/"Open Recent QEL Files Total": how many of the newest sessions option 0 opens (1..100).
inline constexpr const char* kOpenRecentTotal = "Open Recent QEL Files Total";
inline constexpr int kOpenRecentTotalDefault = 1;

// "Miscellaneous"/"Main Program Font": the face the program's font is built from.
inline constexpr const char* kMiscSection = "Miscellaneous";
inline constexpr const char* kMainProgramFont = "Main Program Font";
inline constexpr const char* kMainProgramFontDefault = "MicroSoft Sans Serif";

// The default folder of a file kind: `baseFolder` (the user's data folder, DefaultFolders) and the
// kind's sub-folder ("qelFiles", "qrgFiles", "mlgFiles", "cfgFiles", "csvFiles"), ending with a folder
// separator.
inline QString DefaultKindFolder(const QString& baseFolder, const QString& subFolder)
{
    QString base = baseFolder;
    if (base.endsWith(QLatin1Char('/')) || base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    return base + QLatin1Char('/') + subFolder + QLatin1Char('/');
}

} // namespace ProfileDefaults
