#pragma once
// The dated backup copies of a parameter file in a local folder (the program's private temp folder).
// Restoring a copy copies it to its current name in the same folder, replacing an existing file, and
// loads the container from the copy.

#include "params/backup/AbstractBackupSelectionModel.h"

namespace kestrane::trelvix::config::backup {

class CLocalFilesBackupSelectionModel : public CAbstractBackupSelectionModel
{
public:
    using CAbstractBackupSelectionModel::CAbstractBackupSelectionModel;

    void LoadCopies() override;
    bool RestoreCopy(FileMan* context, int index) override;
};

} // namespace kestrane::trelvix::config::backup
