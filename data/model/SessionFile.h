#pragma once
// The session file (.qrg) as the session window and the session selector write it: an outer
// named-block container whose version byte is the session's device code and whose kind word is 2 (the
// layouts the session storage writes: 12-byte events, the 119-byte unit record), holding in this order
// "SessionDataBlock" (the inner session container, Session::StorageWriter), "GraphDataBlock" (the graph
// state as it stands, when the writer has one) and "SessionQuickInfoBlock" (Session::WriteQuickInfo).
//
// The file is written in one pass: the readings go from each gas's word array straight into the file,
// with no copy of the container in memory. It is read in place: its directories and small records are
// read into an image of the file (SparseFileImage), each gas's readings once, from the file straight
// into their array. The file is never mapped: one that another program shortens while it is read gives
// a refusal (Damaged), not a fault.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "data/core/ContainerWriter.h"
#include "data/model/Session.h"

class QFile;

constexpr int kSessionFileKind = 2;

// The session file's container; `graphData` null leaves out "GraphDataBlock". The writer shares the
// session's readings: write it before the session changes.
ContainerWriter SessionFileWriter(const Session& session, std::uint8_t deviceCode,
                                  const QByteArray* graphData = nullptr);

// Writes the session file to `path` through a temporary file renamed over it once complete
// (ContainerWriter::SaveFile); false, with the old file untouched, when it cannot be written.
bool SaveSessionFile(const Session& session, std::uint8_t deviceCode, const QString& path,
                     const QByteArray* graphData = nullptr);

// What ReadSessionFile found.
struct SessionFileRead
{
    enum class Result
    {
        Read,          // the session holds the file's session
        Unreadable,    // the file cannot be opened for reading (missing, a folder or a pipe, no access)
        NoContainer,   // the file does not start as a container: the older archive form, or no session
                       // file at all (an empty file included)
        Damaged,       // a container cut short or damaged: its directory or a block runs past its end,
                       // or the file ended before the size it had when opened (shortened while read)
        NoSessionData, // a whole container without a "SessionDataBlock" (a raw download, a parameter
                       // file): no session file
        Refused        // its "SessionDataBlock" is refused (Session::ReadContainer), or a gas's readings
                       // could not be read from the file
    };
    Result result = Result::Unreadable;
    std::optional<QByteArray> graphData; // the file's "GraphDataBlock" (a copy), when it has one
};

// Reads the session file at `path` into `session` (Session::ReadContainer, with the file's kind word).
// Unless the result is Read, the session is unchanged. No message is shown.
SessionFileRead ReadSessionFile(const QString& path, Session& session);

// The same from `file`, open for reading, whose size was `size` when it was opened (it may be shorter
// by now: another program may have cut it since).
SessionFileRead ReadSessionFile(QFile& file, std::uint64_t size, Session& session);
