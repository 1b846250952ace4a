#pragma once
// The graph window's save commands and its close question:
// - Save: a session changed after extraction goes to Save As; a production (linearisation) session
//   is saved into the production folder's "Incomplete" sub-folder while it has no file; a session
//   read from an instrument dump offers Save As first; a never-saved session is written without a
//   dialog into the default folder of its kind under its display name.
// - Save As: the save-file dialog (FileChooser) in the default folder of the session's kind.
// - SaveModified: the close question (production sessions saved without asking, the dump-file
//   question, then "Save Changes"). True lets the close go on.
// Names made from a display name replace ": " by "_" and then pass FileNameFromDisplayName, so they
// stay inside the chosen folder. A save that fails keeps the window's and the document's modified
// flags and is reported; every question goes through Prompt::current().
// Thread rule: user-interface thread only.

#include <cstdint>

#include <QString>

class CGraphView;

class GraphFileCommands
{
public:
    explicit GraphFileCommands(CGraphView& view) : m_view(view) {}

    bool SaveModified();
    // True when the session was written.
    bool OnFileSave();
    bool OnFileSaveAs();
    // Closes the window through the session host (the close question runs there).
    void OnFileClose();

    // Pure rules.
    // "<folder>Incomplete/Incomplete_<serial>.mlg" (the serial field as a signed 32-bit number).
    static QString ProductionTarget(const QString& linearisationFolder, std::uint64_t gasSerial);
    // The file name a display name gives with `extension` (no dot): ": " -> "_", then made safe.
    static QString SaveName(const QString& displayName, const QString& extension);

private:
    bool saveTo(const QString& path);
    bool saveProduction();
    // The question for a session read from an instrument dump: Yes runs Save As; false on Cancel.
    bool offerConversion();

    CGraphView& m_view;
};
