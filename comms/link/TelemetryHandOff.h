#pragma once
// What the link's telemetry log hand-off (MeridaneTrelvixLink::LoadRemoteFiles) asks of the layers
// above it: the FTP account dialog and the telemetry browser (sessions/), and the restore of a backup
// copy of the unit's parameter file (the parameter editor). The application installs both at
// start-up; tests install their own. Without a files host the hand-off is refused; without a backup
// host no copy is restored.
//
// Thread rule: user-interface thread only.

#include <QString>

class FileMan;
class QWidget;

// The FTP account of the telemetry server. The password is held in memory only: never logged,
// shown or written.
struct TelemetryAccount
{
    QString server;
    QString user;
    QString password;
};

class TelemetryFilesHost
{
public:
    enum class Browse
    {
        Cancelled, // the user cancelled the browser
        Fetched,   // a data file was fetched whole into the temp folder; `name` is its file name
        Other,     // anything else (the first listing failed, which the browser reported): no data file
    };

    virtual ~TelemetryFilesHost() = default;
    // The account dialog over `account` (the remembered values and the server preset); it shows the
    // stored account and answers the confirmed one. False when the user cancelled.
    virtual bool ConfirmAccount(QWidget* parent, TelemetryAccount& account) = 0;
    // The telemetry browser on the account; it fetches into Paths::TempFolder().
    virtual Browse BrowseFiles(QWidget* parent, const TelemetryAccount& account, QString& name) = 0;

    static TelemetryFilesHost* Installed();
    static void Install(TelemetryFilesHost* host);
};

class ConfigBackupHost
{
public:
    virtual ~ConfigBackupHost() = default;
    // Offers the backup copies in `folder` of the parameter file `foundName` (empty when none was
    // found) and restores the chosen one into `container`; true when a copy was restored.
    virtual bool RestoreBackup(QWidget* parent, const QString& folder, const QString& foundName,
                               FileMan& container) = 0;

    static ConfigBackupHost* Installed();
    static void Install(ConfigBackupHost* host);
};
