#pragma once
// File names built from display names (log names and session names come from downloads and files).

#include <QString>

// `text` made safe as one file name inside a folder: every ": " becomes "_" (the system's own rule
// for session file names), then path separators, characters a file name cannot hold (< > : " | ? *
// and control characters) become "_", and a name of only dots (".", "..") becomes "_". The result
// never names a parent folder or another folder; an empty text gives "_".
QString FileNameFromDisplayName(const QString& text);
