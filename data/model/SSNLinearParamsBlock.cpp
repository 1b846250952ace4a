/*
 * Packs and unpacks the linearisation test state with ByteWriter and ByteReader. Each method
 * spells out every field itself, so the two sequences must match byte for byte.
 */
#include "data/model/SSNLinearParamsBlock.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

bool SSNLinearParamsBlock::ToBytes(QByteArray& out) const
{
    ByteWriter w(kSize);
    w.u8(reserved);
    w.u8(phase);
    for (auto v : toleranceFlags)
        w.u8(v);
    for (auto v : factorFlags)
        w.u8(v);
    for (auto v : stepIntervals)
        w.u16(v);
    for (auto v : appliedLevels)
        w.f32(v);
    for (auto v : factors)
        w.f32(v);
    // The four f64 tables go in this fixed order: starts, low lines, high lines, ends. The
    // reader's list must keep the same order.
    for (const auto* table : {&windowStarts, &lowLines, &highLines, &windowEnds})
        for (auto v : *table)
            w.f64(v);
    for (auto v : labelIndexes)
        w.u16(v);
    w.u16(calStep);
    w.f32(calGas);
    w.u16(labelCount);
    out = w.take();
    return true;
}

bool SSNLinearParamsBlock::FromBytes(const QByteArray& in)
{
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    // The reads fill a temporary that is copied over *this only at the end, so the object changes
    // as a whole; the size check above ensures at least 470 bytes exist.
    SSNLinearParamsBlock b;
    b.reserved = r.u8();
    b.phase = r.u8();
    for (auto& v : b.toleranceFlags)
        v = r.u8();
    for (auto& v : b.factorFlags)
        v = r.u8();
    for (auto& v : b.stepIntervals)
        v = r.u16();
    for (auto& v : b.appliedLevels)
        v = r.f32();
    for (auto& v : b.factors)
        v = r.f32();
    for (auto* table : {&b.windowStarts, &b.lowLines, &b.highLines, &b.windowEnds})
        for (auto& v : *table)
            v = r.f64();
    for (auto& v : b.labelIndexes)
        v = r.u16();
    b.calStep = r.u16();
    b.calGas = r.f32();
    b.labelCount = r.u16();
    *this = b;
    return true;
}
