/*
 * Shows Qt's folder chooser modally over the owner and returns the chosen folder cleaned and in
 * native separators, or an empty text when the user cancels.
 */
#include "controls/FolderDialog.h"

#include <QDir>
#include <QFileDialog>

QString CFolderDialog::BrowseForFolder(const QString& title, unsigned flags, const QString& root)
{
    Q_UNUSED(flags);
    const QString chosen = QFileDialog::getExistingDirectory(m_owner, title, root, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? QString() : PathFromItemList(chosen);
}

QString CFolderDialog::PathFromItemList(const QString& item)
{
    if (item.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(item));
}
