#pragma once
// PBKDF2 with HMAC-SHA-256 (RFC 8018, section 5.2): the key a code and a salt derive, `length` bytes
// from `iterations` rounds. The same bytes as Qt's QPasswordDigestor::deriveKeyPbkdf2 with
// QCryptographicHash::Sha256, which lives in Qt Network, a library the program does not load at start.
// Empty when `iterations` < 1 or `length` is 0 or more than (2^32 - 1) blocks.

#include <QByteArray>

QByteArray Pbkdf2Sha256(const QByteArray& code, const QByteArray& salt, int iterations, quint64 length);
