#pragma once
// Where the infrared relay is: "hostName" (and "port", default 5555) in the settings of organisation
// "Morvane", application "Dromix". TRELVIX_RELAY_SETTINGS names an INI file to read them from instead
// (tests, deployments). An empty host name means no relay: infrared mode.
//
// The relay's protocol has no authentication: keep the relay on a trusted network.

#include <QString>

struct RelaySettings
{
    QString hostName;
    int port = 5555;

    static RelaySettings Read();
    // The file the settings are read from (no user interface sets them).
    static QString FilePath();
    // Tells the user where to set the relay: which entries of which file.
    static QString WhereToSetText();
};
