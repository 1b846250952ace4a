/*
 * Reads the older archive's label block into plain records, and places imported labels to one side
 * of the chart's middle. Parse reads the header, then reads labels one after another until the
 * count is reached or a label fails a check, returning those read so far.
 */
#include "graph/records/LegacyLabels.h"

#include "platform/ByteReader.h"

namespace legacylabels {

std::vector<LegacyLabel> Parse(const QByteArray& block)
{
    std::vector<LegacyLabel> labels;
    ByteReader r(block);
    try {
        // A block shorter than two bytes, or not starting with '&', gives no labels. u8() reads
        // byte 0 and moves past it.
        if (r.size() < 2 || r.u8() != '&')
            return labels;
        int version = 0;
        // Byte 1 is peeked, not consumed: reading resumes at 4 after the version, or at 1 when
        // there is none.
        if (r.u8At(1) == '#') {
            r.seek(2);
            version = r.u16();
        } else {
            r.seek(1);
        }
        const std::uint32_t count = r.u32();
        // The count is read even for version 0, so a block too short for it ends in the catch with
        // no labels.
        if (version == 0)
            return labels;
        for (std::uint32_t i = 0; i < count; ++i) {
            LegacyLabel label;
            label.pointIndex = r.i32();
            label.slotNumber = r.i32();
            label.traceIndex = r.i32();
            label.x = r.f64();
            label.y = r.f64();
            label.secondX = r.f64();
            label.secondY = r.f64();
            const std::int32_t length = r.i32();
            if (length < 0 || length >= kMaxTextBytes || (length % 2) != 0 ||
                !r.has(r.pos(), std::size_t(length)))
                break;
            const auto bytes = r.take(std::size_t(length));
            QString text;
            // Each pair of bytes is one little-endian UTF-16 unit; for example, 0x41 0x00 gives
            // 'A'. Because the length is even, no byte is left over.
            for (std::size_t b = 0; b + 1 < bytes.size(); b += 2)
                text.append(QChar(char16_t(bytes[b] | (bytes[b + 1] << 8))));
            label.text = text;
            labels.push_back(std::move(label));
        }
    } catch (const std::exception&) {
        // A label running past the block ends the import; the labels before it stay.
    }
    return labels;
}

QPoint Offset(const QPoint& lastMouse, const QRect& plot)
{
    const int middleX = plot.left() + plot.width() / 2;
    const int middleY = plot.top() + plot.height() / 2;
    // For example, plot (0,0,200,100) and mouse (150,20) give middle (100,50) and offset (-50,50).
    return {lastMouse.x() > middleX ? -50 : 50, lastMouse.y() > middleY ? -50 : 50};
}

} // namespace legacylabels
