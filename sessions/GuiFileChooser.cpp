#include "sessions/GuiFileChooser.h"

#include <QDir>
#include <QFileDialog>

#include "controls/DirDialog.h"
#include "sessions/OpenSession.h"

bool GuiFileChooser::SaveFileName(const SaveRequest& request, QString& chosenPath)
{
    QFileDialog dialog(request.parent, QString(), QDir(request.initialFolder).filePath(request.fileName),
                       request.filter);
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

bool GuiFileChooser::OpenFileName(const QString& filter, QWidget* parent, QString& chosenPath)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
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
