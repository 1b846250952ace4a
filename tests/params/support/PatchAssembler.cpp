#include "tests/params/support/PatchAssembler.h"

#include <map>
#include <stdexcept>

#include "params/core/PatchInstruction.h"

namespace PatchAsm {

namespace {

struct Location
{
    bool present = false;
    Patch::Space space = Patch::Space::Accumulator;
    bool indirect = false;
    std::uint32_t offset = 0;
    bool lengthIndirect = false;
    std::uint32_t length = 0;
    bool immediate = false;
    QByteArray bytes;
};

const std::map<QString, std::uint16_t>& Mnemonics()
{
    namespace O = Patch::Op;
    static const std::map<QString, std::uint16_t> table = {
        {"HALT", O::HALT},
        {"DELBLOCK", O::DELBLOCK},
        {"FATAL", O::FATAL},
        {"SETDATA", O::SETDATA},
        {"SETPROGRAM", O::SETPROGRAM},
        {"ADDBLOCK", O::ADDBLOCK},
        {"SETSIZE", O::SETSIZE},
        {"HALTMSG", O::HALTMSG},
        {"GETSIZE", O::GETSIZE},
        {"CRCINIT", O::CRCINIT},
        {"CRCUPDATE", O::CRCUPDATE},
        {"CRCFINISH", O::CRCFINISH},
        {"MOV", O::MOV},
        {"AND", O::AND},
        {"OR", O::OR},
        {"XOR", O::XOR},
        {"CMP", O::CMP},
        {"ADC", O::ADC},
        {"RET", O::RET},
        {"PUSH", O::PUSH},
        {"POP", O::POP},
        {"JMP", O::JMP},
        {"JE", O::JE},
        {"JNE", O::JNE},
        {"CALL", O::CALL},
        {"JG", O::JG},
        {"JL", O::JL},
        {"JGE", O::JGE},
        {"JLE", O::JLE},
        {"PRINT", O::PRINT},
        {"PRINTHEX", O::PRINTHEX},
    };
    return table;
}

[[noreturn]] void Fault(int line, const QString& what)
{
    throw std::invalid_argument(QStringLiteral("patch source line %1: %2").arg(line).arg(what).toStdString());
}

std::uint32_t Number(const QString& text, int line, const std::map<QString, int>& labels)
{
    bool ok = false;
    const QString t = text.trimmed();
    const std::uint32_t v = t.toUInt(&ok, 0);
    if (ok)
        return v;
    const auto found = labels.find(t);
    if (found != labels.end())
        return std::uint32_t(found->second);
    Fault(line, QStringLiteral("not a number or label: ") + t);
}

QByteArray HexBytes(const QString& text, int line)
{
    QByteArray out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint v = part.toUInt(&ok, 16);
        if (!ok || v > 0xFF)
            Fault(line, QStringLiteral("bad hex byte ") + part);
        out.append(char(v));
    }
    return out;
}

QByteArray TextBytes(const QString& quoted, int line)
{
    if (quoted.size() < 2 || !quoted.endsWith(QLatin1Char('"')))
        Fault(line, QStringLiteral("unterminated text"));
    QString body = quoted.mid(1, quoted.size() - 2);
    QByteArray out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == QLatin1Char('\\') && i + 1 < body.size() && body[i + 1] == QLatin1Char('0')) {
            out.append('\0');
            ++i;
        } else {
            out.append(body.mid(i, 1).toLatin1());
        }
    }
    return out;
}

Location ParseOperand(const QString& text, int line, const std::map<QString, int>& labels)
{
    Location loc;
    loc.present = true;
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        loc.immediate = true;
        loc.bytes = HexBytes(t.mid(1), line);
    } else if (t.startsWith(QLatin1Char('='))) {
        loc.immediate = true;
        loc.bytes = U32(Number(t.mid(1), line, labels));
    } else if (t.startsWith(QLatin1Char('"'))) {
        loc.immediate = true;
        loc.bytes = TextBytes(t, line);
    } else {
        const qsizetype open = t.indexOf(QLatin1Char('['));
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (open != 1 || close < open)
            Fault(line, QStringLiteral("bad operand ") + t);
        switch (t[0].toLower().toLatin1()) {
        case 'a':
            loc.space = Patch::Space::Accumulator;
            break;
        case 'b':
            loc.space = Patch::Space::B;
            break;
        case 'c':
            loc.space = Patch::Space::C;
            break;
        case 'd':
            loc.space = Patch::Space::Data;
            break;
        default:
            Fault(line, QStringLiteral("unknown space ") + t);
        }
        QString inner = t.mid(open + 1, close - open - 1).trimmed();
        if (inner.startsWith(QLatin1Char('@'))) {
            loc.indirect = true;
            inner = inner.mid(1);
        }
        loc.offset = Number(inner, line, labels);
        const QString rest = t.mid(close + 1).trimmed();
        if (rest.startsWith(QLatin1Char(':'))) {
            QString len = rest.mid(1).trimmed();
            if (len.startsWith(QLatin1Char('@'))) {
                loc.lengthIndirect = true;
                len = len.mid(1);
            }
            loc.length = Number(len, line, labels);
        }
    }
    if (loc.immediate)
        loc.length = std::uint32_t(loc.bytes.size());
    return loc;
}

// Splits at commas outside quotes.
QStringList SplitOperands(const QString& text)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        parts << current;
    return parts;
}

struct Line
{
    int number;
    QString text;
};

QList<Line> Statements(const QString& source, std::map<QString, int>& labels)
{
    QList<Line> out;
    int number = 0;
    for (QString raw : source.split(QLatin1Char('\n'))) {
        ++number;
        const qsizetype comment = raw.indexOf(QStringLiteral("//"));
        if (comment >= 0)
            raw = raw.left(comment);
        for (QString part : raw.split(QLatin1Char(';'))) {
            part = part.trimmed();
            while (true) {
                const qsizetype colon = part.indexOf(QLatin1Char(':'));
                const qsizetype space = part.indexOf(QLatin1Char(' '));
                const qsizetype bracket = part.indexOf(QLatin1Char('['));
                if (colon > 0 && (space < 0 || colon < space) && (bracket < 0 || colon < bracket)) {
                    labels[part.left(colon).trimmed()] = int(out.size());
                    part = part.mid(colon + 1).trimmed();
                } else {
                    break;
                }
            }
            if (!part.isEmpty())
                out.append({number, part});
        }
    }
    return out;
}

QByteArray EncodeOne(int version, const Line& line, const std::map<QString, int>& labels)
{
    const QString text = line.text;
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    const QString mnemonic = (space < 0 ? text : text.left(space)).toUpper();
    const QString rest = space < 0 ? QString() : text.mid(space + 1);
    if (mnemonic == QLatin1String(".RAW"))
        return HexBytes(rest, line.number);
    const auto found = Mnemonics().find(mnemonic);
    if (found == Mnemonics().end())
        Fault(line.number, QStringLiteral("unknown mnemonic ") + mnemonic);
    const std::uint16_t opcode = found->second;
    const bool hasDst = opcode & 0x8000;
    const bool hasSrc = opcode & 0x4000;
    const QStringList parts = SplitOperands(rest);
    if (parts.size() != int(hasDst) + int(hasSrc))
        Fault(line.number, QStringLiteral("wrong operand count for ") + mnemonic);
    Location dst, src;
    int at = 0;
    if (hasDst) {
        dst = ParseOperand(parts[at++], line.number, labels);
        if (dst.immediate)
            Fault(line.number, QStringLiteral("immediate destination"));
    }
    if (hasSrc)
        src = ParseOperand(parts[at++], line.number, labels);

    if (version == 2 &&
        ((dst.present && (dst.space == Patch::Space::B || dst.space == Patch::Space::C)) ||
         (src.present && !src.immediate && (src.space == Patch::Space::B || src.space == Patch::Space::C))))
        Fault(line.number, QStringLiteral("version 2 has no 'B' or 'C' block"));

    QByteArray out;
    if (version == 2) {
        std::uint16_t w = opcode;
        if (src.immediate)
            w |= 0x2000;
        if (src.lengthIndirect)
            w |= 0x1000;
        if (dst.indirect)
            w |= 0x0800;
        if (dst.present && dst.space == Patch::Space::Data)
            w |= 0x0400;
        if (src.indirect)
            w |= 0x0200;
        if (src.present && !src.immediate && src.space == Patch::Space::Data)
            w |= 0x0100;
        out += U16(w);
    } else {
        std::uint32_t w = (std::uint32_t(opcode & 0xC000) << 16) | (opcode & 0xFF);
        if (src.immediate)
            w |= 1u << 29;
        if (src.lengthIndirect)
            w |= 1u << 28;
        if (dst.indirect)
            w |= 1u << 27;
        if (dst.present)
            w |= std::uint32_t(dst.space) << 24;
        if (src.indirect)
            w |= 1u << 23;
        if (src.present && !src.immediate)
            w |= std::uint32_t(src.space) << 20;
        out += U32(w);
    }
    if (hasSrc)
        out += U32(src.length);
    if (hasDst)
        out += U32(dst.offset);
    if (hasSrc && !src.immediate)
        out += U32(src.offset);
    if (hasSrc && src.immediate)
        out += src.bytes;
    return out;
}

} // namespace

QByteArray U32(std::uint32_t value)
{
    QByteArray out(4, '\0');
    SetU32(out, 0, value);
    return out;
}

QByteArray U16(std::uint16_t value)
{
    QByteArray out(2, '\0');
    out[0] = char(value & 0xFF);
    out[1] = char(value >> 8);
    return out;
}

void SetU32(QByteArray& bytes, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(std::uint8_t(value >> (8 * i)));
}

std::uint32_t GetU32(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[offset + i])) << (8 * i);
    return v;
}

QByteArray NameOperand(const QString& name, std::uint32_t occurrence)
{
    return U32(occurrence) + name.toLatin1();
}

QList<QByteArray> Encode(int version, const QString& source)
{
    std::map<QString, int> labels;
    const QList<Line> lines = Statements(source, labels);
    QList<QByteArray> out;
    for (const Line& line : lines)
        out.append(EncodeOne(version, line, labels));
    return out;
}

QByteArray Assemble(int version, const QString& source, const QString& description,
                    const QStringList& moreStrings)
{
    const QList<QByteArray> code = Encode(version, source);
    const std::uint32_t count = std::uint32_t(code.size());
    QByteArray block;
    if (version == 2) {
        const QByteArray desc = description.toLatin1();
        const std::uint32_t table = 32;
        const std::uint32_t descAt = table + 4 * count;
        std::uint32_t codeAt = descAt + std::uint32_t(desc.size());
        block = QByteArray(32, '\0');
        SetU32(block, 0, 2);
        SetU32(block, 4, table);
        SetU32(block, 8, count);
        SetU32(block, 12, 0);
        SetU32(block, 24, descAt);
        SetU32(block, 28, std::uint32_t(desc.size()));
        for (const QByteArray& c : code) {
            block += U32(codeAt);
            codeAt += std::uint32_t(c.size());
        }
        block += desc;
    } else {
        QStringList strings = QStringList{description} + moreStrings;
        const std::uint32_t table = 20;
        const std::uint32_t stringTable = table + 4 * count;
        std::uint32_t stringAt = stringTable + 4 * std::uint32_t(strings.size());
        QByteArray stringBytes;
        QByteArray stringOffsets;
        for (const QString& s : strings) {
            stringOffsets += U32(stringAt + std::uint32_t(stringBytes.size()));
            stringBytes += s.toLatin1() + QByteArray(1, '\0');
        }
        std::uint32_t codeAt = stringAt + std::uint32_t(stringBytes.size());
        block = QByteArray(20, '\0');
        SetU32(block, 0, 3);
        SetU32(block, 4, table);
        SetU32(block, 8, count);
        SetU32(block, 12, stringTable);
        SetU32(block, 16, std::uint32_t(strings.size()));
        for (const QByteArray& c : code) {
            block += U32(codeAt);
            codeAt += std::uint32_t(c.size());
        }
        block += stringOffsets + stringBytes;
    }
    for (const QByteArray& c : code)
        block += c;
    return block;
}

QString FillB5MiB()
{
    QString p = QStringLiteral("MOV b[0], #41\n");
    for (int n = 1; n < (4 << 20); n *= 2)
        p += QStringLiteral("MOV b[%1], b[0]:%1\n").arg(n);
    return p + QStringLiteral("MOV b[4194304], b[0]:1048576\n");
}

} // namespace PatchAsm
