#pragma once
// The profile switches start-up and exit act on, and the clean-up of the program's temp folder.

#include <QString>

// "Communications"/"Connection log": true when set (this run logs connection events); the entry is
// reset to 0 so the next run does not log unless the user sets it again.
bool TakeConnectionLogSwitch();

// "Graph Style"/"Graph Registry Version" 0: the old entries "Trace User Max Range", "Trace User Min
// Range" and "Trace Range Type" become zero-length binary values and the version becomes 1. A version
// already 1 leaves them alone.
void ApplyGraphRegistryVersion();

// "Miscellaneous"/"Miscellaneous Restart": written back as 0 when set.
void ResetRestartSwitch();

// Deletes every file of more than 3 bytes directly in `folder` (the program's own temp folder).
// Folders, symbolic links and files that cannot be deleted are left. Returns the number deleted.
int CleanTempFolder(const QString& folder);
