#include "sessions/GuiFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "controls/DirDialog.h"
#include "sessions/OpenSession.h"
#include "tables/DefaultFolders.h"

bool GuiFileChooser::SaveFileName(const SaveRequest& request, QString& chosenPath)
{
    // Opens in the request's folder (made when missing) with the plain file name proposed.
    QFileDialog dialog(request.parent, QString(), DefaultFolders::OpenFolder(request.initialFolder),
                       request.filter);
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).fileName());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosenPath = dialog.selectedFiles().first();
    return true;
}

bool GuiFileChooser::ChooseFolder(const QString& initialFolder, QWidget* parent, QString& chosenFolder)
{
    CDirDialog dialog(initialFolder, {}, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosenFolder = dialog.GetPath();
    return true;
}

bool GuiFileChooser::OpenFileName(const QString& filter, QWidget* parent, QString& chosenPath,
                                  const QString& initialFolder)
{
    QFileDialog dialog(parent, QString(), DefaultFolders::OpenFolder(initialFolder), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosenPath = dialog.selectedFiles().first();
    return true;
}

bool GuiFileChooser::RunBrowser(FileBrowserDialog& browser)
{
    return browser.RunModal();
}
