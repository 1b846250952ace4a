#pragma once
// The parameter editor's side of the telemetry browser's "Online Parameters": the online parameters
// dialog (COnlineParams) and the restore of a dated backup copy from the unit's FTP folder
// (CCfgBackupSelectionDlg over a CFtpBackupSelectionModel). The application installs one at start-up.

#include "sessions/TelemetrySettingsHost.h"

class TelemetrySettingsService : public TelemetrySettingsHost
{
public:
    bool EditOnlineParams(QWidget* parent, OnlineParamsValues& values) override;
    std::optional<QString> RestoreFtpBackup(QWidget* parent, FileMan& container, const QString& configName,
                                            const QString& localFolder,
                                            const std::shared_ptr<FtpConnection>& connection) override;
};
