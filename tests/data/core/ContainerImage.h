#pragma once
// A container byte form written field by field from the layout in FileMan.h, independently of the
// container code, so that a test can compare with it or break one field.

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>

#include "platform/ByteWriter.h"

// A container byte form written field by field, so that a test can break one field.
struct ContainerImage
{
    struct Entry
    {
        std::uint32_t nameOffset, nameLength, dataOffset, dataLength;
    };
    std::uint8_t version = 140;
    std::uint16_t kind = 0;
    std::vector<Entry> entries;
    QByteArray body;
    std::int64_t countOverride = -1; // the N field, when it should not match the entries

    // Adds a well-formed block laid out after the ones before it.
    ContainerImage& block(const QByteArray& name, const QByteArray& data)
    {
        entries.push_back({0, std::uint32_t(name.size()), 0, std::uint32_t(data.size())});
        names.push_back(name);
        datas.push_back(data);
        return *this;
    }

    QByteArray bytes()
    {
        const std::uint32_t start = std::uint32_t(8 + 16 * entries.size());
        QByteArray laidOut;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!overridden(i)) {
                entries[i].nameOffset = start + std::uint32_t(laidOut.size());
                entries[i].dataOffset = entries[i].nameOffset + std::uint32_t(names[i].size());
            }
            laidOut += names[i] + datas[i];
        }
        ByteWriter w;
        w.u8(0xFF);
        w.u8(version);
        w.u16(kind);
        w.u32(std::uint32_t(countOverride >= 0 ? countOverride : std::int64_t(entries.size())));
        for (const Entry& e : entries) {
            w.u32(e.nameOffset);
            w.u32(e.nameLength);
            w.u32(e.dataOffset);
            w.u32(e.dataLength);
        }
        return w.take() + laidOut + body;
    }

    // Named faults: each breaks one field of the last block's directory entry.
    ContainerImage& fault(void (*apply)(Entry&, std::uint32_t total))
    {
        const std::uint32_t total = std::uint32_t(bytes().size()); // lays out the offsets first
        faulty = entries.size() - 1;
        apply(entries.back(), total);
        return *this;
    }

private:
    bool overridden(std::size_t i) const { return faulty && *faulty == i; }
    std::vector<QByteArray> names, datas;
    std::optional<std::size_t> faulty;
};
