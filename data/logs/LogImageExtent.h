#pragma once
// How much of a serial logger's memory image its log needs, read from the image's own header. A
// download broken off part way keeps only the bytes received (the memory is sent from its first
// byte up), so an image can stop before the end of the log it describes; this tells it from a whole
// one, whenever the image is read again.
//
// Header fields (little-endian words), as the parsers read them:
//   Type A (device codes 0-127):          end position at 5, logged word count at 7; the ring is
//                                          bytes 256-65535
//   Type B-D (device codes 128-135, 137): end position at 20, logged word count at 22; the ring is
//                                          bytes 4096 to the memory's end (16 KB for device code 130,
//                                          else 64 KB)
// The log is the count's words up to the end position, as each parser reads it: Type A's end position
// is where the unit writes next, Type B-D's is the log's newest word. When those words do not fit
// between the ring's start and the end position, the log goes round the ring and the whole memory is
// needed.

#include <QByteArray>

namespace LogImageExtent {

// The image length that holds the whole log: the end position, the memory's size for a log that goes
// round its ring, the header's size for an image without a log in it. 0 for an empty image and for
// the other device codes (their images come whole or not at all).
qsizetype NeededBytes(const QByteArray& image);

// True when the image stops before the end of its log.
bool IsCutShort(const QByteArray& image);

} // namespace LogImageExtent
