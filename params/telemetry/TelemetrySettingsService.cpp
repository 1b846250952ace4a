/*
 * Implements the two telemetry host hooks, each by running one modal dialog. EditOnlineParams
 * writes back into the caller's values only when the dialog closes with kIdOk. RestoreFtpBackup
 * returns the chosen backup name, or nothing on cancel.
 */
#include "params/telemetry/TelemetrySettingsService.h"

#include "params/backup/CfgBackupSelectionDlg.h"
#include "params/backup/FtpBackupSelectionModel.h"
#include "params/telemetry/OnlineParams.h"

bool TelemetrySettingsService::EditOnlineParams(QWidget* parent, OnlineParamsValues& values)
{
    COnlineParams dlg(parent);
    // The font is applied before the values are loaded and before the dialog is shown.
    if (m_applyLanguageFont)
        m_applyLanguageFont(&dlg);
    dlg.SetValues(values);
    if (dlg.DoModal() != COnlineParams::kIdOk)
        return false;
    values = dlg.Values();
    return true;
}

std::optional<QString>
TelemetrySettingsService::RestoreFtpBackup(QWidget* parent, FileMan& container, const QString& configName,
                                           const QString& localFolder,
                                           const std::shared_ptr<FtpConnection>& connection)
{
    // The model is shared with the dialog and read again after DoModal returns, to take the
    // selected name.
    auto model = std::make_shared<kestrane::trelvix::config::backup::CFtpBackupSelectionModel>(
        &container, configName, localFolder, connection);
    CCfgBackupSelectionDlg dlg(model, parent);
    if (dlg.DoModal() != CCfgBackupSelectionDlg::kIdOk)
        return std::nullopt;
    return model->GetCurrentName();
}
