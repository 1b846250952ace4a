#include "tables/NameTableData.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <shared_mutex>


namespace {

constexpr QChar kSep = u'^';

// Positions of the first `count` separators, each searched after the one before. Once one is missing
// the later ones are missing too (-1).
std::vector<qsizetype> SeparatorPositions(const QString& line, int count)
{
    std::vector<qsizetype> pos;
    qsizetype from = 0;
    for (int k = 0; k < count; ++k) {
        const qsizetype p = from < 0 ? -1 : line.indexOf(kSep, from);
        pos.push_back(p);
        from = p < 0 ? -1 : p + 1;
    }
    return pos;
}

// Field k (k >= 2) starts after separator k-1; a missing separator makes it start at the line's start.
qsizetype FieldStart(const std::vector<qsizetype>& pos, int k)
{
    const qsizetype p = pos[std::size_t(k - 2)];
    return p < 0 ? 0 : p + 1;
}

QString FieldText(const QString& line, const std::vector<qsizetype>& pos, int k)
{
    const qsizetype start = FieldStart(pos, k);
    const qsizetype end = (std::size_t(k - 1) < pos.size() && pos[std::size_t(k - 1)] >= 0)
                              ? pos[std::size_t(k - 1)]
                              : line.size();
    return end > start ? line.mid(start, end - start) : QString();
}

// Leading decimal digits (no sign, no blanks), kept as their low 8 bits; 0 when there are none.
std::uint8_t LeadingDigitsLow8(QStringView text)
{
    unsigned value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = (value * 10 + unsigned(c.unicode() - u'0')) & 0xFF;
    }
    return std::uint8_t(value);
}

void AddSensorRecord(SensorTable& table, const QString& line)
{
    const auto pos = SeparatorPositions(line, 4);
    table.flags.push_back(SensorFlagWord(line));
    table.gasCodes.push_back(LeadingDigitsLow8(QStringView(line).mid(FieldStart(pos, 2))));
    table.ranges.append(FieldText(line, pos, 3));
    table.params.append(line.mid(FieldStart(pos, 4)));
    QString text = line.mid(FieldStart(pos, 5));
    text.replace(kSep, u'\n');
    table.texts.append(text);
}

// "name^text": without a separator the name is empty and the whole line is the text.
void SplitNameText(const QString& line, QStringList& names, QStringList& texts)
{
    const qsizetype p = line.indexOf(kSep);
    names.append(p < 0 ? QString() : line.left(p));
    texts.append(line.mid(p + 1));
}

std::shared_mutex g_tablesMutex;
std::shared_ptr<const NameTableSet> g_tables = std::make_shared<NameTableSet>();
std::atomic<std::uint64_t> g_translationRevision{0};

} // namespace

QStringList SplitUtf16Lines(const QByteArray& bytes)
{
    QStringList lines;
    if (bytes.size() < 2)
        return lines;
    // Little-endian units after the byte-order mark (not checked); an odd last byte is no unit. The
    // text is decoded whole, then cut at each line feed.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t(in[2 * i] | (in[2 * i + 1] << 8));
    const auto lineAt = [&text](qsizetype from, qsizetype to) {
        if (to > from && text[to - 1] == u'\r')
            --to; // a CR before the line feed
        return text.mid(from, to - from);
    };
    qsizetype from = 0;
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', from)) {
        lines.append(lineAt(from, feed));
        from = feed + 1;
    }
    const QString last = lineAt(from, units);
    if (!last.isEmpty())
        lines.append(last);
    return lines;
}

int SectionHeaderNumber(const QString& line)
{
    if (line.size() < 4 || line[0] != u'#' || !line[1].isDigit() || !line[2].isDigit())
        return -1;
    const auto d1 = line[1].unicode(), d2 = line[2].unicode();
    if (d1 < u'0' || d1 > u'9' || d2 < u'0' || d2 > u'9')
        return -1; // other Unicode digits are not section numbers
    return (d1 - u'0') * 10 + (d2 - u'0');
}

std::uint16_t SensorFlagWord(const QString& record)
{
    if (record.size() < 4)
        return 0;
    // Four hexadecimal digits, the first most significant; A-F (either case) count 10-15. Any
    // other character counts as its code minus 48, as the digits do.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int c = int(record[i].unicode());
        const int digit = c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c - 48;
        value = value * 16 + digit;
    }
    return std::uint16_t(unsigned(value) & 0xFFFFu);
}

int LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

StringsTables ParseStrings(const QStringList& lines)
{
    StringsTables t;
    int section = 0;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (line[0] == u'#') {
            const int s = SectionHeaderNumber(line);
            if (s >= 0)
                section = s;
            continue; // a header or a comment
        }
        switch (section) {
        case 1:
            AddSensorRecord(t.familyA, line);
            break;
        case 2:
            AddSensorRecord(t.familyB, line);
            break;
        case 3:
            SplitNameText(line, t.gasShortNames, t.gasNames);
            break;
        case 4:
            SplitNameText(line, t.eventNames, t.eventTexts);
            break;
        case 5:
            t.unitsNames.append(line);
            break;
        case 6: {
            const qsizetype p = line.indexOf(kSep);
            t.settings.append({p < 0 ? QString() : line.left(p), line.mid(p + 1)});
            break;
        }
        default:
            break; // records of any other section are ignored
        }
    }
    return t;
}

TranslationTables ParseTranslation(const QStringList& lines, int languageNumber)
{
    TranslationTables t;
    qsizetype i = 0;
    for (; i < lines.size() && !lines[i].isEmpty(); ++i)
        t.languageNames.append(lines[i]);
    if (i >= lines.size()) {
        t.outcome = TranslationTables::Outcome::NoHeaderEnd;
        return t;
    }
    if (languageNumber <= 0 || t.languageNames.size() <= languageNumber) {
        t.outcome = TranslationTables::Outcome::NoLanguage;
        return t;
    }
    t.outcome = TranslationTables::Outcome::Translated;
    t.map.reserve(3000);
    // Blocks are runs of non-empty lines; every empty line ends a block, so a block with a missing or
    // empty line for the selected language costs only its own entry (the English text stays).
    ++i;
    while (i < lines.size()) {
        if (lines[i].isEmpty()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < lines.size() && !lines[i].isEmpty())
            ++i;
        if (i - start > languageNumber)
            t.map.insert(lines[start], lines[start + languageNumber]); // a later block replaces
    }
    return t;
}

std::shared_ptr<const NameTableSet> CurrentNameTables()
{
    std::shared_lock lock(g_tablesMutex);
    return g_tables;
}

void InstallNameTables(std::shared_ptr<const NameTableSet> tables)
{
    if (!tables)
        tables = std::make_shared<NameTableSet>();
    {
        std::unique_lock lock(g_tablesMutex);
        g_tables = std::move(tables);
    }
    NoteTranslationChanged(); // after the tables are in place: a reader that sees the new number reads them
}

std::uint64_t TranslationRevision()
{
    return g_translationRevision.load(std::memory_order_acquire);
}

void NoteTranslationChanged()
{
    g_translationRevision.fetch_add(1, std::memory_order_acq_rel);
}
