#pragma once
// Pure parsers of FTP folder listings: MLSD facts (RFC 3659) and the two LIST forms servers send,
// Unix ("-rw-r--r-- 1 owner group 1234 Jan 02 10:15 name") and DOS
// ("01-02-24  10:15AM  <DIR>  name"). LIST gives no time zone: its times are taken as UTC, which is
// what the usual servers send. A Unix time without a year is in the 12 months up to `now` (plus a
// day of clock difference).
//
// Entries "." and ".." and lines that are not entries ("total 12", blank lines) give nothing.

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "platform/ftp/FtpEntry.h"

namespace FtpListParse {

std::optional<FtpEntry> ParseMlsdLine(const QString& line);
std::optional<FtpEntry> ParseUnixLine(const QString& line, const QDateTime& nowUtc);
std::optional<FtpEntry> ParseDosLine(const QString& line);
// Unix form when the line starts with a type letter and permissions, else the DOS form.
std::optional<FtpEntry> ParseListLine(const QString& line, const QDateTime& nowUtc);

// A whole listing reply (names in UTF-8, lines ended by CR LF or LF) in server order.
std::vector<FtpEntry> ParseMlsd(const QByteArray& reply);
std::vector<FtpEntry> ParseList(const QByteArray& reply, const QDateTime& nowUtc);

} // namespace FtpListParse
