#pragma once
// Where a finished (or broken-off) serial download is kept: the session selector document's raw
// download file. The selector implements it; tests record the calls.
//
// Contract (the session selector's SaveRawDownload): keeps `data` (the same shared array, not a
// copy) as its raw data and writes it as a ".qel" container whose version byte is `deviceCode`,
// asking the user for another place until a write succeeds. Afterwards GetLogPath answers the full
// path of the written file and GetLogName its name without extension; both name the new Log.
//
// Thread rule: user-interface thread.

#include <cstdint>

#include <QByteArray>
#include <QString>
#include <boost/shared_ptr.hpp>

class RawDownloadSink
{
public:
    virtual ~RawDownloadSink() = default;
    // `unused` is passed as 1 by the serial comms and not read.
    virtual void SaveRawDownload(const boost::shared_ptr<QByteArray>& data, int unused,
                                 std::uint8_t deviceCode) = 0;
    virtual QString GetLogName() = 0;
    virtual QString GetLogPath() = 0;
};
