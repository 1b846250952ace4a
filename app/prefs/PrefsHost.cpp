#include "app/prefs/PrefsHost.h"

#include <QEventLoop>
#include <QTimer>

#include "controls/FolderDialog.h"
#include "platform/Paths.h"

QString PrefsHost::InstallFolder()
{
    return Paths::InstallFolder();
}

QString PrefsHost::DataFolder()
{
    return Paths::DataFolder();
}

void PrefsHost::Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString PrefsHost::BrowseForFolder(QWidget* owner, const QString& title)
{
    CFolderDialog dialog(owner);
    // 5: file-system folders only, with a status line; no root.
    return CFolderDialog::PathFromItemList(dialog.BrowseForFolder(title, 5));
}
