#pragma once
// The service settings file "QelServ.ini": data prepared outside the program for the production tools
// (entries such as "FLT", "D_50", "D_200", "D_1000", "D_Other"); its scrambling and entry rules are
// data/core/ServiceSettingsText.h.
//
// Where it is: the file named by profile "Service Mode"/"Settings File" (a full path) when that is
// set, for a site or a trial (the simulator's Type D points its test profile at a trial file);
// otherwise "QelServ.ini" in the install folder. The key is profile "Service Mode"/"Settings File Key"
// (default: the key the files are made with).

#include <QString>

#include "data/core/ServiceSettingsText.h"

namespace service {

inline constexpr const char* kSettingsKeyEntry = "Settings File Key";
inline constexpr const char* kSettingsFileEntry = "Settings File";
inline constexpr qsizetype kMaxSettingsFileBytes = 1024 * 1024;

// The service settings file's path: the profile's "Settings File" when set, else
// servicesettings::kFileName in the install folder.
QString SettingsFilePath();
// The entry of `keyName` in that file with the configured key; empty when the file cannot be read, is
// larger than kMaxSettingsFileBytes, or lacks the name.
QString GetServiceIniValue(const QString& keyName);

} // namespace service
