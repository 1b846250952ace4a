/*
 * Turns the reply of an FTP listing command into FtpEntry values, for MLSD fact lines and for LIST
 * lines in Unix or DOS style. ParseMlsd and ParseList split the reply into lines, parse each one
 * alone and keep only those their line parser accepts, so an unreadable line is skipped and the
 * rest of the listing still counts. ParseListLine picks the DOS parser for a line starting with a
 * digit and the Unix parser otherwise. Entries "." and ".." are dropped, as are MLSD's cdir and
 * pdir entries, and every time is given in UTC. ParseUnixLine needs the caller's current UTC time
 * to place dates written without a year.
 */
#include "platform/ftp/FtpListParse.h"

#include <QList>
#include <QStringList>
#include <QTimeZone>

namespace FtpListParse {
namespace {

// A word of a line plus where it ends, so the caller can take the rest of the line verbatim from
// that point.
struct Token
{
    QString text;
    qsizetype end = 0; // index just past the token in the line
};

// Whitespace-separated tokens with the place each ends, so the name keeps its own blanks.
QList<Token> tokens(const QString& line, int maxTokens)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = line.size();
    // Stops after maxTokens words, because the name is taken later from the raw line through
    // restAfter, so words past the cap are never needed.
    while (i < n && out.size() < maxTokens) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const qsizetype start = i;
        while (i < n && !line[i].isSpace())
            ++i;
        out.push_back({line.mid(start, i - start), i});
    }
    return out;
}

// The rest of the line after position `end` and the one blank that separates it.
QString restAfter(const QString& line, qsizetype end)
{
    qsizetype i = end;
    // Column-aligned listings pad before the name; the name itself may start with a blank only in
    // listings that pad with exactly one, which no server does, so all leading blanks go.
    while (i < line.size() && line[i] == QLatin1Char(' '))
        ++i;
    return line.mid(i);
}

// Compares against English three-letter abbreviations, ignoring case, and answers 1 to 12, or 0,
// which callers treat as "not a month".
int monthNumber(const QString& text)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = text.toLower();
    for (int m = 0; m < 12; ++m)
        if (lower == QLatin1String(names[m]))
            return m + 1;
    return 0;
}

bool isDotName(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// Refuses negatives and anything that is not a whole decimal number, so a returned value is always
// a usable size.
std::optional<qint64> number(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QStringList lines(const QByteArray& reply)
{
    QStringList out;
    // The line is a copy so that a trailing CR from a CR LF ending can be chopped.
    for (QByteArray line : reply.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            out.push_back(QString::fromUtf8(line));
    }
    return out;
}

} // namespace

std::optional<FtpEntry> ParseMlsdLine(const QString& line)
{
    // "fact=value;fact=value; name": the facts end at the first blank.
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    // A line with no blank, or one starting with a blank, has no facts and is refused.
    if (blank <= 0)
        return std::nullopt;
    FtpEntry e;
    // Everything after the first blank is the name, so "type=file;size=12; my file.txt" gives "my
    // file.txt" with its inner blank.
    e.name = line.mid(blank + 1);
    if (e.name.isEmpty() || isDotName(e.name))
        return std::nullopt;
    QString type;
    for (const QString& fact : line.left(blank).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = fact.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == QLatin1String("type")) {
            type = value.toLower();
        } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
            if (auto v = number(value))
                e.size = *v;
        } else if (key == QLatin1String("modify")) {
            // YYYYMMDDHHMMSS[.sss], always UTC.
            QDateTime t = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (t.isValid()) {
                t.setTimeSpec(Qt::UTC);
                e.modified = t;
            }
        }
    }
    // cdir and pdir are the listed folder itself and its parent.
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir"))
        return std::nullopt;
    e.isFolder = type == QLatin1String("dir");
    return e;
}

std::optional<FtpEntry> ParseUnixLine(const QString& line, const QDateTime& nowUtc)
{
    // A line shorter than the ten-character permission field cannot be a Unix line.
    if (line.size() < 10)
        return std::nullopt;
    const QChar kind = line[0];
    if (!QStringLiteral("-dlbcps").contains(kind))
        return std::nullopt;
    const QList<Token> t = tokens(line, 9);
    // perms links owner [group] size month day time-or-year name: find the month after a size.
    for (int m = 3; m + 2 < t.size(); ++m) {
        const int month = monthNumber(t[m].text);
        if (month == 0 || !number(t[m - 1].text))
            continue;
        bool dayOk = false;
        const int day = t[m + 1].text.toInt(&dayOk);
        if (!dayOk || day < 1 || day > 31)
            continue;
        const QString& when = t[m + 2].text;
        QDate date;
        QTime time(0, 0);
        if (when.contains(QLatin1Char(':'))) {
            time = QTime::fromString(when, QStringLiteral("H:mm"));
            if (!time.isValid())
                continue;
            // Seen in January, a line reading "Dec 20 10:00" lies more than a day ahead in the
            // current year and is moved to the previous December.
            int year = nowUtc.date().year();
            date = QDate(year, month, day);
            // Without a year the date lies in the last twelve months (a day ahead for clock skew).
            if (date.isValid() && QDateTime(date, time, Qt::UTC) > nowUtc.addDays(1))
                date = QDate(year - 1, month, day);
        } else {
            bool yearOk = false;
            const int year = when.toInt(&yearOk);
            if (!yearOk)
                continue;
            date = QDate(year, month, day);
        }
        FtpEntry e;
        // Safe to dereference because the same word passed number() at the month check above.
        e.size = *number(t[m - 1].text);
        e.isFolder = kind == QLatin1Char('d');
        if (date.isValid())
            e.modified = QDateTime(date, time, Qt::UTC);
        e.name = restAfter(line, t[m + 2].end);
        // A link is written "name -> target"; only the name is kept.
        if (kind == QLatin1Char('l')) {
            const qsizetype arrow = e.name.indexOf(QLatin1String(" -> "));
            if (arrow > 0)
                e.name = e.name.left(arrow);
        }
        if (e.name.isEmpty() || isDotName(e.name))
            return std::nullopt;
        return e;
    }
    return std::nullopt;
}

std::optional<FtpEntry> ParseDosLine(const QString& line)
{
    const QList<Token> t = tokens(line, 3);
    if (t.size() < 3)
        return std::nullopt;
    // Date MM-DD-YY or MM-DD-YYYY; time hh:mmAM/PM.
    const QStringList d = t[0].text.split(QLatin1Char('-'));
    if (d.size() != 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int month = d[0].toInt(&ok1);
    const int day = d[1].toInt(&ok2);
    int year = d[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return std::nullopt;
    // Two-digit years pivot at 70: "69" gives 2069 and "70" gives 1970.
    if (d[2].size() == 2)
        year += year < 70 ? 2000 : 1900;
    QString clock = t[1].text.toUpper();
    int hourShift = -1; // -1: 24-hour clock
    if (clock.endsWith(QLatin1String("AM")) || clock.endsWith(QLatin1String("PM"))) {
        hourShift = clock.endsWith(QLatin1String("PM")) ? 12 : 0;
        clock.chop(2);
    }
    QTime time = QTime::fromString(clock, QStringLiteral("H:mm"));
    if (!time.isValid())
        return std::nullopt;
    // "12:30PM" becomes 12:30 and "12:05AM" becomes 0:05, while an hour of 0 or above 12 with AM
    // or PM is refused.
    if (hourShift >= 0) {
        if (time.hour() > 12 || time.hour() == 0)
            return std::nullopt;
        time = QTime(time.hour() % 12 + hourShift, time.minute());
    }
    FtpEntry e;
    // The rest begins with either "<DIR>" or the size, and after that comes the name.
    const QString rest = restAfter(line, t[1].end);
    const QList<Token> r = tokens(rest, 1);
    if (r.isEmpty())
        return std::nullopt;
    if (r[0].text.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
        e.isFolder = true;
    } else if (auto size = number(r[0].text)) {
        e.size = *size;
    } else {
        return std::nullopt;
    }
    e.name = restAfter(rest, r[0].end);
    const QDate date(year, month, day);
    if (date.isValid())
        e.modified = QDateTime(date, time, Qt::UTC);
    if (e.name.isEmpty() || isDotName(e.name))
        return std::nullopt;
    return e;
}

std::optional<FtpEntry> ParseListLine(const QString& line, const QDateTime& nowUtc)
{
    // DOS lines open with the digits of their date, while Unix lines open with a type letter.
    if (!line.isEmpty() && line[0].isDigit())
        return ParseDosLine(line);
    return ParseUnixLine(line, nowUtc);
}

std::vector<FtpEntry> ParseMlsd(const QByteArray& reply)
{
    std::vector<FtpEntry> out;
    for (const QString& line : lines(reply))
        if (auto e = ParseMlsdLine(line))
            out.push_back(std::move(*e));
    return out;
}

std::vector<FtpEntry> ParseList(const QByteArray& reply, const QDateTime& nowUtc)
{
    std::vector<FtpEntry> out;
    for (const QString& line : lines(reply))
        if (auto e = ParseListLine(line, nowUtc))
            out.push_back(std::move(*e));
    return out;
}

} // namespace FtpListParse
