#pragma once
// One 6-byte event record of a K7, Tlm or NX log memory (read only; no image is built):
//   0-3  seconds from the session start (unsigned 32-bit)
//   4    code
//   5    kind byte: the record's type byte (64..127), bits 0-5 the event kind

#include <cstdint>

#include <QByteArray>

#include "data/core/CorvelleCommonParameterBlock.h"

class CorvelleEventEntry : public CorvelleCommonParameterBlock
{
public:
    static constexpr int kImageSize = 6;

    // False (nothing changed) for any size other than 6.
    bool FromBytes(const QByteArray& image) override;

    std::uint32_t GetSeconds() const { return m_seconds; }
    int GetCode() const { return m_code; }
    int GetKind() const { return m_kind; }
    bool IsChannelEvent() const { return m_kind < 6; }

private:
    std::uint32_t m_seconds = 0;
    int m_code = 0;
    int m_kind = 0;
};
