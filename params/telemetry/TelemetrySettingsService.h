#pragma once
// The parameter editor's side of the telemetry browser's "Online Parameters": the online parameters
// dialog (COnlineParams) and the restore of a dated backup copy from the unit's FTP folder
// (CCfgBackupSelectionDlg over a CFtpBackupSelectionModel). The application installs one at start-up.

#include <functional>

#include "sessions/TelemetrySettingsHost.h"

class TelemetrySettingsService : public TelemetrySettingsHost
{
public:
    // `applyLanguageFont` gives a dialog the program's font for the chosen language (none: left as is).
    explicit TelemetrySettingsService(std::function<void(QWidget*)> applyLanguageFont = {})
        : m_applyLanguageFont(std::move(applyLanguageFont))
    {
    }

    bool EditOnlineParams(QWidget* parent, OnlineParamsValues& values) override;
    std::optional<QString> RestoreFtpBackup(QWidget* parent, FileMan& container, const QString& configName,
                                            const QString& localFolder,
                                            const std::shared_ptr<FtpConnection>& connection) override;

private:
    std::function<void(QWidget*)> m_applyLanguageFont;
};
