#include "sessions/TelemetryFilesService.h"

#include "sessions/FTPConnectDlg.h"
#include "sessions/SelectFileDlg.h"

bool TelemetryFilesService::ConfirmAccount(QWidget* parent, TelemetryAccount& account)
{
    CFTPConnectDlg dlg(parent);
    dlg.SetAccount(account.server, account.user, account.password);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    account = {dlg.Server(), dlg.User(), dlg.Password()};
    return true;
}

TelemetryFilesHost::Browse TelemetryFilesService::BrowseFiles(QWidget* parent,
                                                              const TelemetryAccount& account, QString& name)
{
    CSelectFileDlg dlg(parent);
    dlg.SetAccount(account.server, account.user, account.password);
    const int result = dlg.DoModal();
    if (result == CSelectFileDlg::kIdCancel)
        return Browse::Cancelled;
    if (result == CSelectFileDlg::kIdOk) {
        name = dlg.ChosenFileName();
        return Browse::Fetched;
    }
    return Browse::Other;
}
