/*
 * Converts the 32-byte LINK image through m_raw. Unlike the other blocks, it neither records nor
 * stores a checksum. ToBytes never writes bytes 0-1, so they leave exactly as the last FromBytes
 * put them into m_raw.
 */
#include "data/params/QR5400SourceLinkBlock.h"

bool QR5400SourceLinkBlock::FromBytes(const QByteArray& image)
{
    if (image.size() != kImageSize)
        return false;
    m_raw.assign(image);
    linkWord = m_raw.u16(2);
    // There are three per-channel byte tables back to back. Channel c sits at 4+c, 10+c and 16+c,
    // so c = 5 uses bytes 9, 15 and 21.
    for (std::size_t c = 0; c < 6; ++c) {
        linkTableA[c] = m_raw.u8(4 + c);
        linkTableB[c] = m_raw.u8(10 + c);
        linkTableC[c] = m_raw.u8(16 + c);
    }
    // Only the bits in mask 0x03FF are decoded into featureFlags.
    featureFlags = m_raw.flags(22, kFeatureFlagsDecoded);
    linkByte1 = m_raw.u8(24);
    linkByte2 = m_raw.u8(25);
    configFileName = m_raw.text(26, 4);
    sourceRevision = m_raw.u16(30);
    return true;
}

bool QR5400SourceLinkBlock::ToBytes(QByteArray& image)
{
    m_raw.setU16(2, linkWord);
    for (std::size_t c = 0; c < 6; ++c) {
        m_raw.setU8(4 + c, std::uint32_t(linkTableA[c]));
        m_raw.setU8(10 + c, std::uint32_t(linkTableB[c]));
        m_raw.setU8(16 + c, std::uint32_t(linkTableC[c]));
    }
    m_raw.setFlags(22, kFeatureFlagsDecoded, featureFlags);
    m_raw.setU8(24, std::uint32_t(linkByte1));
    m_raw.setU8(25, std::uint32_t(linkByte2));
    m_raw.setText(26, 4, configFileName);
    m_raw.setU16(30, std::uint32_t(sourceRevision));
    image = m_raw.bytes(); // bytes 0-1: the stored word as read, no checksum
    return true;
}
