#pragma once
// What the telemetry FTP browser asks of the parameter editor for a unit's "Online Parameters": the
// online parameters dialog and the restore of a dated backup copy from the server. The parameter
// editor implements it and the application installs it at start-up; tests install their own.
// Without one, "Online Parameters" says it is not available.
//
// Thread rule: user-interface thread only.

#include <memory>
#include <optional>

#include <QString>

#include "sessions/TlmUnitSettings.h"

class FileMan;
class FtpConnection;
class QWidget;

class TelemetrySettingsHost
{
public:
    virtual ~TelemetrySettingsHost() = default;

    // The online parameters dialog over `values`; true when the user chose "Upload Parameters" (the
    // values then hold the entries), false for Cancel (values unchanged).
    virtual bool EditOnlineParams(QWidget* parent, OnlineParamsValues& values) = 0;

    // The backup copies in the connection's current folder offered for restore into `container`
    // (fetched into `localFolder`). `configName` is the name the settings are sent back under. Answers
    // the name of the restored file in `localFolder` (the copy's current name), or nothing when no
    // copy was restored.
    virtual std::optional<QString> RestoreFtpBackup(QWidget* parent, FileMan& container,
                                                    const QString& configName, const QString& localFolder,
                                                    const std::shared_ptr<FtpConnection>& connection) = 0;

    // The host installed for the program (null: none); the caller keeps it alive while installed.
    static TelemetrySettingsHost* Installed();
    static void Install(TelemetrySettingsHost* host);
};
