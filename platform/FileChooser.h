#pragma once
// The one way logic asks the user for a file name to save under, a folder, or files to open:
// beside Prompt (platform/Prompt.h), for the questions a message box cannot ask. The application
// uses the GUI form (GuiFileChooser); tests install a scripted one. With nothing installed both
// questions are answered Cancel.
//
// Thread rule: user-interface thread only.

#include <QString>

class QWidget;

// A modal browser that hands back the files the user picked (the session browser). The chooser runs
// it; on OK the picked paths are in the browser's own result list.
class FileBrowserDialog
{
public:
    virtual ~FileBrowserDialog() = default;
    // Shows the browser modally. True on OK.
    virtual bool RunModal() = 0;
    virtual void AddResultPath(const QString& path) = 0;
};

class FileChooser
{
public:
    virtual ~FileChooser() = default;

    struct SaveRequest
    {
        QString initialFolder;    // the folder the dialog opens in
        QString fileName;         // the proposed file name (with extension)
        QString filter;           // translated filter text, "Name (*.ext)"
        QString defaultExtension; // without the dot
        QWidget* parent = nullptr;
    };
    // A save-file dialog that asks before replacing a file. True with the chosen full path on OK.
    virtual bool SaveFileName(const SaveRequest& request, QString& chosenPath) = 0;
    // The folder picker (CDirDialog) opened at `initialFolder`. True with the chosen folder (ending
    // with "/") on OK.
    virtual bool ChooseFolder(const QString& initialFolder, QWidget* parent, QString& chosenFolder) = 0;

    // The classic open-file dialog (one existing file) with a Qt filter, opened in `initialFolder`.
    // True with the full path on OK.
    virtual bool OpenFileName(const QString& filter, QWidget* parent, QString& chosenPath,
                              const QString& initialFolder)
    {
        (void)filter;
        (void)parent;
        (void)chosenPath;
        (void)initialFolder;
        return false;
    }
    // Runs `browser` modally. True on OK.
    virtual bool RunBrowser(FileBrowserDialog& browser)
    {
        (void)browser;
        return false;
    }

    // The chooser in force; never null.
    static FileChooser& current();
    // Installs `chooser` (not owned; null restores the default that cancels). Returns the previous one.
    static FileChooser* install(FileChooser* chooser);
};
