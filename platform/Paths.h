#pragma once
// The fixed places of the program.
//
// InstallFolder: the installed data folder (strings.txt, translation.txt, help, the service settings
//   file). TRELVIX_INSTALL_DIR overrides it; otherwise "<program folder>/../share/trelvix" when that
//   holds strings.txt, else "<program folder>/res" (a build tree).
// TempFolder: the program's own private temp folder (mode 0700), emptied at exit.
//   TRELVIX_TEMP_DIR overrides it.
// DataFolder: the per-user private data folder (mode 0700): communications log, production files,
//   and the default folders of the raw downloads, session files, parameter files and exports
//   (DefaultFolders). TRELVIX_DATA_DIR overrides it. Always an absolute path.
// Version: the text of "version.txt" in the install folder, else the version the program was built as.

#include <QString>

namespace Paths {

QString InstallFolder();
QString TempFolder();
QString DataFolder();
QString Version();

// Creates `path` (and its parents) when missing and restricts it to its owner. False on failure.
bool EnsurePrivateFolder(const QString& path);

// The first of `path` with " (2)", " (3)", ... before its suffix ("dl_Session 1.qrg" ->
// "dl_Session 1 (2).qrg") that names nothing in its folder; empty when none up to (9999) is free.
QString FreeFileName(const QString& path);

} // namespace Paths
