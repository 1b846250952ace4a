#include "params/backup/ConfigBackupService.h"

#include "params/backup/CfgBackupSelectionDlg.h"
#include "params/backup/LocalFilesBackupSelectionModel.h"

bool ConfigBackupService::RestoreBackup(QWidget* parent, const QString& folder, const QString& foundName,
                                        FileMan& container)
{
    auto model = std::make_shared<kestrane::trelvix::config::backup::CLocalFilesBackupSelectionModel>(
        &container, foundName, folder);
    CCfgBackupSelectionDlg dlg(model, parent);
    return dlg.DoModal() == CCfgBackupSelectionDlg::kIdOk;
}
