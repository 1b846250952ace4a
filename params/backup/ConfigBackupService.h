#pragma once
// The parameter editor's side of the link's telemetry log hand-off: the backup copies of the unit's
// parameter file in the temp folder (CCfgBackupSelectionDlg over a CLocalFilesBackupSelectionModel).
// The application installs one at start-up (ConfigBackupHost::Install).

#include "comms/link/TelemetryHandOff.h"

class ConfigBackupService : public ConfigBackupHost
{
public:
    bool RestoreBackup(QWidget* parent, const QString& folder, const QString& foundName,
                       FileMan& container) override;
};
