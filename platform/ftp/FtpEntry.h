#pragma once
// One entry of an FTP folder listing, as the server named it.

#include <QDateTime>
#include <QString>

struct FtpEntry
{
    QString name; // the server's exact name (never changed or cleaned)
    bool isFolder = false;
    qint64 size = -1;   // bytes; -1 when the listing gave none
    QDateTime modified; // UTC; invalid when the listing gave no time
};
