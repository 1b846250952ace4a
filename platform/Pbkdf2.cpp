/*
 * Derives a PBKDF2-HMAC-SHA-256 key block by block, using one reusable HMAC object keyed by the
 * code. Each block chains HMAC results and XORs them together until enough bytes are gathered.
 */
#include "platform/Pbkdf2.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <algorithm>

QByteArray Pbkdf2Sha256(const QByteArray& code, const QByteArray& salt, int iterations, quint64 length)
{
    constexpr quint64 kHashBytes = 32;
    // The cap is 2^32 - 1 blocks of 32 bytes, the most a 32-bit block index can number.
    if (iterations < 1 || length == 0 || length > kHashBytes * 0xFFFFFFFFull)
        return {};
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, code);
    QByteArray key;
    key.reserve(qsizetype(length));
    // Block i (from 1): U1 = HMAC(code, salt || INT(i)) (i big-endian, 4 bytes), Uj = HMAC(code,
    // Uj-1), block = U1 xor ... xor Uc.
    for (quint32 block = 1; quint64(key.size()) < length; ++block) {
        uchar index[4];
        qToBigEndian(block, index);
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(reinterpret_cast<const char*>(index), 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        for (int round = 1; round < iterations; ++round) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype i = 0; i < t.size(); ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        // Whole blocks are appended until the last, which is cut to the bytes still needed: a
        // length of 40 takes 32, then 8.
        key.append(t.left(qsizetype(std::min<quint64>(kHashBytes, length - quint64(key.size())))));
    }
    return key;
}
