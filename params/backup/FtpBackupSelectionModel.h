#pragma once
// The dated backup copies in the current folder of a telemetry FTP connection. Restoring a copy
// fetches it into the local folder under its current name ("UNIT7.fcf" for
// "2024_03_01_10_15_00_UNIT7.cfg") and loads the container from that file; the server's files are not
// changed. An FTP error is shown (the connection then closes and the next use connects again). Both
// run on a worker behind the please-wait box with Cancel (sessions/FtpWait.h).

#include <memory>

#include "params/backup/AbstractBackupSelectionModel.h"

class FtpConnection;

namespace kestrane::trelvix::config::backup {

class CFtpBackupSelectionModel : public CAbstractBackupSelectionModel
{
public:
    CFtpBackupSelectionModel(FileMan* context, QString fileName, QString folder,
                             std::shared_ptr<FtpConnection> connection);

    void LoadCopies() override;
    bool RestoreCopy(FileMan* context, int index) override;
    QString GetCurrentName() const override { return CurrentFileName(m_fileName); }

private:
    std::shared_ptr<FtpConnection> m_connection;
};

} // namespace kestrane::trelvix::config::backup
