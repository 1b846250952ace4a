#pragma once
// The rules of the folder picker's folder box, apart from the dialog that carries them, so each can be
// run on its own: what the Select button does with a typed path, what Enter does, how a missing folder
// is created (every missing level) and reported, and how a typed folder name is completed.
//
// A typed path is absolute, or relative to the folder the dialog shows (`base`). "/" and "\" both end
// a folder path. Drive forms ("C:", "C:\") are checked against the drive's root; on a desktop without
// drive letters such a root does not exist and the drive is reported invalid. Message texts are the
// typed text followed by the text shown (creation failures stand alone).

#include <QString>
#include <QStringList>

enum class FolderVerdictKind
{
    Accept,    // go to `path` (Select: and end the dialog)
    Refuse,    // show `message`, focus back to the folder box
    AskCreate, // ask `message` (Yes/No); Yes -> CreateFolderPath(path)
};

struct FolderVerdict
{
    FolderVerdictKind kind = FolderVerdictKind::Accept;
    QString message;
    QString path; // absolute folder path (no trailing separator, except the root)
};

// The Select button's check of the typed text.
FolderVerdict CheckSelectFolder(const QString& typed, const QString& base);
// Enter in the folder box: goes to existing files and folders and to drive forms; asks before making
// a missing folder.
FolderVerdict CheckEnterFolder(const QString& typed, const QString& base);

// The text after the typed path when it does not exist: the create question.
QString CreateQuestion(const QString& typed);

// Creates `path` with every missing folder above it. True when it exists as a folder afterwards.
bool CreateFolderPath(const QString& path);

enum class DriveKind
{
    Fixed,
    Removable,
    Network,
    CdRom
};
// The kind of medium that holds `path` (the nearest existing folder above it).
DriveKind DriveKindOf(const QString& path);
// The kind for a file-system type and mount point (pure rule behind DriveKindOf).
DriveKind DriveKindFor(const QString& fileSystemType, const QString& mountRoot);
// The creation-failure text for that kind; `enterKeyWording` selects the Enter key's variant of the
// general text.
QString CreateFailureText(DriveKind kind, bool enterKeyWording = false);

// Completion of a folder name while typing.
struct FolderCompletion
{
    bool completed = false;
    QString text;
    int selectionStart = 0; // the added rest is selected, so typing on replaces it
    int selectionEnd = 0;
};
// `typed` is the box's text after the character `typedChar` went in, with the caret at `caret`;
// `folders` the names of the folders in the typed path's parent that begin with the typed part.
// Completes only when the caret is at the end, the character is not a backspace and exactly one
// folder matches. `caseSensitiveNames`: on a file system that tells letter case apart the name keeps
// its own spelling (changing its case would name another folder).
FolderCompletion CompleteFolderName(const QString& typed, int caret, QChar typedChar,
                                    const QStringList& folders, bool caseSensitiveNames);
// The folders of `typed`'s parent whose names begin with its last element (on disk).
QStringList MatchingFolders(const QString& typed, const QString& base, bool caseSensitiveNames);
// Whether the file system of `path` tells letter case apart (true on this desktop's usual ones).
bool CaseSensitiveNames(const QString& path);

// Whether `typed` names a folder to go to at once while typing: "/" or "\", a valid drive root, or a
// path ending in a separator that names an existing folder.
bool NamesFolderToGoTo(const QString& typed, const QString& base);
// `typed` made absolute against `base`.
QString ResolveTyped(const QString& typed, const QString& base);
