#pragma once
// CFolderDialog: the plain folder browser of the Files preference page: a title, file-system folders
// only. `BrowseForFolder` runs it modally and gives the chosen folder, or an empty text when the user
// cancelled.

#include <QPointer>
#include <QString>
#include <QWidget>

class CFolderDialog
{
public:
    explicit CFolderDialog(QWidget* owner = nullptr) : m_owner(owner) {}

    // `flags` are kept for the callers' sake (5: file-system folders only, with a status line); `root`
    // is the folder to start in (empty: the current one).
    QString BrowseForFolder(const QString& title, unsigned flags = 5, const QString& root = {});
    // The folder's path in the platform's own spelling, without a trailing separator.
    static QString PathFromItemList(const QString& item);

private:
    QPointer<QWidget> m_owner;
};
