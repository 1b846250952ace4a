#pragma once
// The factory's production folders, site settings of the profile section "Production":
//   "Linearisation Folder"  the low-range production folder (linearisation logs, incomplete ones
//                           under its "Incomplete" sub-folder);
//   "Production Share"      the production share (shared production records).
// Each is read at every use; nothing is built in, so no drive or share path is ever assumed. While a
// setting is unset, the first use asks with the folder picker (FileChooser) and stores the answer;
// a cancelled picker leaves it unset and the use gets an empty folder.
// Folders are given with a trailing "/". Thread rule: user-interface thread only.

#include <QString>

class QWidget;

class ProductionFolders
{
public:
    enum class Kind
    {
        Linearisation,
        Share
    };

    static constexpr const char* kSection = "Production";

    // The folder of `kind`; asks once while unset. Empty when unset and the user cancelled.
    static QString Folder(Kind kind, QWidget* parent = nullptr);
    // The stored folder of `kind` without asking; empty when unset.
    static QString Stored(Kind kind);
    // Stores `folder` (a trailing "/" is added when missing); an empty text unsets the setting.
    static void Store(Kind kind, const QString& folder);
    // The profile key of `kind`.
    static QString Key(Kind kind);
    // `folder` with one trailing "/" (empty stays empty).
    static QString AsFolder(const QString& folder);
};
