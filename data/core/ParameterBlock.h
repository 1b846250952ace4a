#pragma once
// The shared implementation of the two parameter block bases, `CommonParameterBlock` (5400 blocks)
// and `CorvelleCommonParameterBlock` (K7, Tlm and NX blocks). Both have one behaviour; the family tag
// keeps them separate types, so a block of one family is never handled through the other's base.
//
// A block has a fixed name (the key under which the link and parameter files address it) and two
// conversions between its byte image and its fields. The shape every fixed-size derived block follows:
//   FromBytes: wrong size -> false, nothing changed. Otherwise copy the image into the raw record,
//              call RecordChecksum(image) when the image carries a checksum in bytes 0-1 (a mismatch is
//              recorded, never refused; the bytes are kept as read), decode, return true.
//   ToBytes:   image = block size of zeros, encode decoded members into the raw record, copy it out,
//              StoreChecksum(image) for checksummed blocks, return true.
// Raw fields without a decoded member are written back as the last FromBytes read them.

#include <QByteArray>
#include <QString>

#include "data/core/ParameterFields.h"

template <class Family> class ParameterBlock : public ParameterFields
{
public:
    virtual ~ParameterBlock() = default;

    // Fills the block's fields from an image. The base reads nothing and returns false.
    virtual bool FromBytes(const QByteArray& image) { return false; }
    // Builds the block's image from its fields. The base leaves the array unchanged and returns false.
    virtual bool ToBytes(QByteArray& image) { return false; }

    const QString& GetName() const { return m_name; }

    // False when the last FromBytes read an image whose stored checksum did not match its bytes; the
    // parameter editor warns before such an image is written to a unit. True for blocks without a
    // checksum and before any image was read.
    bool ChecksumMatched() const { return m_checksumMatched; }

protected:
    ParameterBlock() = default;
    explicit ParameterBlock(QString name) : m_name(std::move(name)) {}

    void SetName(const QString& name) { m_name = name; }
    // Records whether bytes 0-1 of `image` hold its CRC-16; returns the result.
    bool RecordChecksum(const QByteArray& image) { return m_checksumMatched = ChecksumMatches(image); }

private:
    QString m_name;
    bool m_checksumMatched = true;
};
