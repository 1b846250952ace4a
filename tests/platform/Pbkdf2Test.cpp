// PBKDF2-HMAC-SHA-256 against Qt's own (QPasswordDigestor, in Qt Network, which the program no longer
// links) over a table of codes, salts, rounds and lengths, and against the published vectors.
#include <gtest/gtest.h>

#include <QPasswordDigestor>

#include "platform/Pbkdf2.h"

TEST(Pbkdf2, SameBytesAsQtsDigestor)
{
    const struct
    {
        QByteArray code;
        QByteArray salt;
        int iterations;
        quint64 length;
    } cases[] = {
        {"password", "salt", 1, 32},
        {"password", "salt", 2, 20},
        {"", "", 1, 32},                            // empty code and salt
        {"1234", QByteArray(16, '\xA5'), 1000, 32}, // a service code: 16-byte salt
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40}, // two blocks
        {QByteArray(100, 'k'), "s", 3, 65},                       // a code longer than the hash's block
        {"\xC3\xA9t\xC3\xA9", QByteArray("\0\x01\xFF", 3), 7, 1}, // UTF-8, a salt with a zero byte
        {"x", "y", 1, 96},                                        // exactly three blocks
    };
    for (const auto& c : cases) {
        const QByteArray ours = Pbkdf2Sha256(c.code, c.salt, c.iterations, c.length);
        EXPECT_EQ(ours, QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, c.code, c.salt,
                                                           c.iterations, c.length))
            << c.code.toHex().toStdString() << " " << c.iterations << " " << c.length;
        EXPECT_EQ(quint64(ours.size()), c.length);
    }
}

TEST(Pbkdf2, PublishedVectorsAndRefusals)
{
    // RFC 7914, section 11.
    EXPECT_EQ(Pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_TRUE(Pbkdf2Sha256("a", "b", 0, 32).isEmpty());
    EXPECT_TRUE(Pbkdf2Sha256("a", "b", 1, 0).isEmpty());
}
