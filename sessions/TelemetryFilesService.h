#pragma once
// The session layer's side of the link's telemetry log hand-off: the FTP account dialog
// (CFTPConnectDlg) and the telemetry browser (CSelectFileDlg). The application installs one at
// start-up (TelemetryFilesHost::Install).

#include "comms/link/TelemetryHandOff.h"

class TelemetryFilesService : public TelemetryFilesHost
{
public:
    bool ConfirmAccount(QWidget* parent, TelemetryAccount& account) override;
    Browse BrowseFiles(QWidget* parent, const TelemetryAccount& account, QString& name) override;
};
