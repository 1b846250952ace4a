/*
 * Builds and reads the serial loggers' ASCII wire texts as free functions; the only kept state is
 * one lazily built address list. Commands join zero-padded decimal fields with '#' marks and end
 * with a terminator character that picks the operation. Replies are read as three-digit fields at
 * fixed offsets through ValueAt, on which the tail, reply-value and clock readers all build. The
 * address helpers map parameter-image indices to unit addresses for reads and writes, and
 * PlanBlockFlow turns a log's size and write address into a run of 128-byte blocks in a ring that
 * starts at byte 4096.
 */
#include "comms/serial/QuorelRules.h"

#include <algorithm>

#include "data/core/TypeDMfgDateEncMethod.h"
#include "platform/ByteReader.h"

namespace quorel {

namespace {

QByteArray ascii(const QString& s)
{
    // Every command text is digits and punctuation, so Latin-1 gives one byte per character.
    return s.toLatin1();
}

QString digits(int value, int width)
{
    // Pads with zeros to at least `width` without cutting longer numbers: digits(7, 3) is "007",
    // digits(1234, 3) is "1234".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

int ValueAt(const QByteArray& reply, int offset)
{
    const ByteReader r(reply);
    // A negative offset, or fewer than three bytes from the offset, gives -1.
    if (offset < 0 || !r.has(std::size_t(offset), 3))
        return -1;
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint8_t c = r.u8At(std::size_t(offset + i));
        if (c < '0' || c > '9')
            return -1;
        // Accumulates left to right: "042" goes 0, 4, 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

int TailValue(const QByteArray& reply)
{
    if (reply.size() < 5)
        return -1;
    // The digits end two bytes before the end: a 12-byte reply reads offsets 7..9, the same as
    // ValueAt 7.
    return ValueAt(reply, int(reply.size()) - 5);
}

int ReplyValue(const QByteArray& reply)
{
    // Below 12 bytes the reply is treated as incomplete and gives 0; a -1 from non-digits also
    // becomes 0.
    if (reply.size() < kTypeAReplySize)
        return 0;
    return std::max(0, TailValue(reply));
}

bool EndsWithZ(const QByteArray& reply)
{
    return !reply.isEmpty() && reply.back() == kReplyEnd;
}

QByteArray Query(int address)
{
    // The address uses only as many digits as it needs: Query(5) is "#5?", where Query3(5) is
    // "#005?".
    return ascii(QStringLiteral("#%1?").arg(address));
}

QByteArray Query3(int address)
{
    return ascii(QStringLiteral("#%1?").arg(digits(address, 3)));
}

QByteArray TypeAWrite(int value, int address)
{
    // Type A writes put the value before the address and end with '!'; Type B-D writes put a
    // four-digit address first and end with '$'.
    return ascii(QStringLiteral("#%1#%2!").arg(digits(value, 3), digits(address, 3)));
}

QByteArray TypeBWrite(int address, int value)
{
    return ascii(QStringLiteral("#%1#%2$").arg(digits(address, 4), digits(value, 3)));
}

QByteArray BlockRequest(int block)
{
    return ascii(QStringLiteral("#%1>").arg(digits(block, 3)));
}

QByteArray SetClockCommand(const OleDateTime& date, bool typeA)
{
    const int base = typeA ? kTypeAYearBase : kTypeBYearBase;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    date.fields(y, mo, d, h, mi, s);
    QString text;
    // The year goes as an offset from the base: 2023 on Type A is "016". Six four-byte fields plus
    // '*' make 25 bytes.
    for (int v : {y - base, mo, d, h, mi, s})
        text += QLatin1Char('#') + digits(v, 3);
    return ascii(text + QLatin1Char('*'));
}

QByteArray ClearStep(bool typeA, int step)
{
    if (typeA)
        return step == 0 ? QByteArrayLiteral("#0#7!") : QByteArrayLiteral("#0#8!");
    return step == 0 ? QByteArrayLiteral("#22#0$") : QByteArrayLiteral("#23#0$");
}

namespace {
bool isNumber(const QByteArray& text, bool signAllowed)
{
    // A leading '-' is skipped only where allowed; 1 to 5 digits must follow, so "-" alone or
    // "123456" fails.
    qsizetype i = signAllowed && text.startsWith('-') ? 1 : 0;
    const qsizetype digitCount = text.size() - i;
    if (digitCount < 1 || digitCount > 5)
        return false;
    for (; i < text.size(); ++i)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    return true;
}

std::optional<TextCommand> textCommand(const QByteArray& part)
{
    if (part.size() < 3 || part.at(0) != '#')
        return std::nullopt;
    const char end = part.back();
    // Drops the leading '#' and the terminator, then splits on '#': "#12#-3$" gives "12" and "-3".
    const QList<QByteArray> fields = part.mid(1, part.size() - 2).split('#');
    if (end == '?' && fields.size() == 1 && isNumber(fields[0], false))
        return TextCommand{part, true};
    // A '$' write has the address first and a signed value second; a '!' write has the signed
    // value first. Only '?' commands are marked as queries.
    if (end == '$' && fields.size() == 2 && isNumber(fields[0], false) && isNumber(fields[1], true))
        return TextCommand{part, false};
    if (end == '!' && fields.size() == 2 && isNumber(fields[0], true) && isNumber(fields[1], false))
        return TextCommand{part, false};
    return std::nullopt;
}
} // namespace

std::optional<std::vector<TextCommand>> SplitCommandText(const QByteArray& text)
{
    QByteArray rest = text;
    if (rest.endsWith("\r\n"))
        rest.chop(2);
    if (rest.isEmpty())
        return std::nullopt;
    std::vector<TextCommand> out;
    qsizetype from = 0;
    // The `<=` lets a last part with no CR LF after it be read. An empty part, such as one left by
    // a doubled CR LF, fails the whole text.
    while (from <= rest.size()) {
        qsizetype to = rest.indexOf("\r\n", from);
        if (to < 0)
            to = rest.size();
        const auto command = textCommand(rest.mid(from, to - from));
        if (!command)
            return std::nullopt;
        out.push_back(*command);
        from = to + 2;
    }
    return out;
}

bool TextQueryReplyComplete(const QByteArray& reply, bool typeA)
{
    const int full = typeA ? kTypeAReplySize : kTypeBReplySize;
    // A Type B-D reply is full at 14 bytes, but a 12- or 13-byte reply that ends in 'z' also
    // counts as complete.
    return reply.size() >= full || (reply.size() >= kTypeAReplySize && EndsWithZ(reply));
}

bool ClockYearAllowed(int year, bool typeA)
{
    return year >= (typeA ? kTypeAYearBase : kTypeBYearBase) && year <= 2098;
}

int ClockReplySize(bool typeA)
{
    return typeA ? 25 : 31;
}

OleDateTime ParseClockReply(const QByteArray& reply, bool typeA)
{
    // Byte offsets of hour, minute, second, day, month and year offset.
    static constexpr int kA[6] = {2, 6, 10, 14, 18, 22};
    // Fields are 4 bytes apart from offset 2 on Type A and 5 apart from 3 on Type B-D, so the last
    // digits end at bytes 24 and 30, inside the 25- and 31-byte replies.
    static constexpr int kB[6] = {3, 8, 13, 18, 23, 28};
    const int* at = typeA ? kA : kB;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = ValueAt(reply, at[i]);
        if (v[i] < 0)
            return OleDateTime::invalid();
    }
    OleDateTime date;
    // Fields are read as hour, minute, second, day, month, year offset, then passed as year,
    // month, day, hour, minute, second.
    if (!date.setDateTime(v[5] + (typeA ? kTypeAYearBase : kTypeBYearBase), v[4], v[3], v[0], v[1], v[2]))
        return OleDateTime::invalid();
    return date;
}

int TypeAReadAddress(int index, int imageSize)
{
    if (imageSize == kTypeAImageSizeLong) {
        // Past the list, addresses run on from 66: long-image index 50 is 66 + 50 - 44 = 72, and
        // short-image index 21 is 66.
        if (index < int(kTypeARead107.size()))
            return kTypeARead107[std::size_t(index)];
        return 66 + index - int(kTypeARead107.size());
    }
    if (index < int(kTypeARead84.size()))
        return kTypeARead84[std::size_t(index)];
    return 66 + index - int(kTypeARead84.size());
}

std::vector<std::pair<int, int>> TypeAWritePlan(int imageSize, int option)
{
    std::vector<std::pair<int, int>> plan;
    for (int i = 0; i < imageSize; ++i) {
        // Indices 0..15 take kTypeAWriteList; each later index i goes to 50 + i, so index 16 goes
        // to 66, matching the read layout past its lists.
        if (i < int(kTypeAWriteList.size())) {
            if (option == 3 && i >= 12 && i <= 14)
                continue;
            plan.emplace_back(i, kTypeAWriteList[std::size_t(i)]);
        } else {
            plan.emplace_back(i, 50 + i);
        }
    }
    return plan;
}

const std::vector<int>& TypeBWriteAddresses()
{
    static const std::vector<int> list = [] {
        std::vector<int> a;
        // 76 addresses minus 5 leaves 71; each of the two base ranges adds 2 + 11, making 97.
        for (int x = 30; x <= 105; ++x)
            if (x != 33 && x != 34 && x != 35 && x != 37 && x != 39)
                a.push_back(x);
        for (int base : {200, 300}) {
            a.push_back(base + 2);
            a.push_back(base + 4);
            for (int x = base + 8; x <= base + 18; ++x)
                a.push_back(x);
        }
        return a;
    }();
    return list;
}

QString TypeASerialText(std::uint8_t kindByte, std::uint16_t serialWord, std::uint16_t unitNumber,
                        bool& valid)
{
    // The sum is reinterpreted as signed, so a serialWord above 32767 prints a negative number.
    const std::int32_t number = std::int32_t(std::uint32_t(serialWord) * 65536u + unitNumber);
    const bool jvl = kindByte == '<' || kindByte == '=';
    QString text = QString::asprintf(jvl ? "JVL%08d" : "QR%08d", number);
    valid = true;
    // Characters 2 and 3 are the first two digits after "QR"; after "JVL" character 2 is 'L', so
    // only the month test can apply. For example, 1130000 gives "QR01130000", whose "13" removes
    // character 2 to make "QR1130000" and clears `valid`.
    const bool zeros = text.size() > 3 && text.at(2) == QLatin1Char('0') && text.at(3) == QLatin1Char('0');
    bool monthOk = false;
    const int month = text.size() > 5 ? text.mid(4, 2).toInt(&monthOk) : 0;
    if (zeros || (monthOk && month > 12)) {
        text.remove(2, 1);
        valid = false;
    }
    return text;
}

QString TypeBSerialText(int modelCode, std::uint8_t dateCode, std::uint8_t kindByte, std::uint16_t serialWord,
                        std::uint16_t unitNumber)
{
    int m = dateCode & 0x0F;
    const int high = dateCode >> 4;
    // The low nibble is the month and the high nibble minus 1 the year digit, with 0 giving 9:
    // 0x35 is month 5, year digit 2.
    int y = high == 0 ? 9 : high - 1;
    if (modelCode == 133) {
        const auto date = kestrane::utils::devices::TypeDMfgDateEncMethod().Decode(dateCode);
        m = date.month;
        // Model 133 takes month and year from the Type D decoder, with years before 2000 giving
        // digit 9. Kind bytes '3'..'6' print their character code after "ZRM": '3' gives 51.
        y = date.year < 2000 ? 9 : date.year - 2000;
        if (kindByte >= '3' && kindByte <= '6')
            return QString::asprintf("ZRM%02d%02d%1d%03d", int(kindByte), m, y, int(unitNumber));
        return QString::asprintf("QR%02d%02d%1d%03d", int(serialWord), m, y, int(unitNumber));
    }
    // Models outside the list get "Q" and an unpadded serial word.
    const char* format = "Q%d%02d%1d%03d";
    switch (modelCode) {
    case 128:
        format = "QR%02d%02d%1d%03d";
        break;
    case 129:
        format = "QD%02d%02d%1d%03d";
        break;
    case 130:
    case 137:
        format = "QM%02d%02d%1d%03d";
        break;
    case 131:
    case 135:
        format = "QS%02d%02d%1d%03d";
        break;
    default:
        break;
    }
    return QString::asprintf(format, int(serialWord), m, y, int(unitNumber));
}

BlockFlowPlan PlanBlockFlow(int sizeWords, int writeAddress)
{
    BlockFlowPlan plan;
    const int bytes = 2 * sizeWords;
    plan.start = writeAddress - bytes;
    if (plan.start < kRingStart)
        plan.start += kRingSize;
    // Whole blocks, from the one the log's oldest word shares with the word before it to the one
    // that holds the newest word: a log starting inside a block, or ending on a block's first word,
    // is asked for whole.
    plan.startBlock = plan.start / 128 + 1;
    // With 1000 words and write address 5000: start = 3000 - 2000 wraps to 64440, startBlock = 503
    // + 1 = 504, and blockCount = 66441 / 128 + 1 - 503 = 17.
    plan.blockCount = (plan.start + bytes + 1) / 128 + 1 - (plan.startBlock - 1);
    // Above 400 blocks the plan switches to all 512 blocks of memory.
    if (plan.blockCount > kWholeMemoryAbove) {
        plan.wholeMemory = true;
        plan.blockCount = kMemoryBlocks;
    }
    return plan;
}

} // namespace quorel
