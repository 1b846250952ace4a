#pragma once
// FileChooser on the program's dialogs: Qt's save-file dialog (asks before replacing), CDirDialog,
// Qt's open-file dialog and the session browser.

#include "sessions/FileChooser.h"

class GuiFileChooser final : public FileChooser
{
public:
    bool SaveFileName(const SaveRequest& request, QString& chosenPath) override;
    bool ChooseFolder(const QString& initialFolder, QWidget* parent, QString& chosenFolder) override;
    bool OpenFileName(const QString& filter, QWidget* parent, QString& chosenPath,
                      const QString& initialFolder) override;
    bool RunBrowser(FileBrowserDialog& browser) override;
};
