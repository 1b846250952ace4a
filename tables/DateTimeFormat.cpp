#include "tables/DateTimeFormat.h"

namespace {

constexpr QStringView kLetters = u"dMywqghHmst";
const QString kUnsupported = QStringLiteral("???");

bool IsPatternLetter(QChar c)
{
    return kLetters.contains(c);
}

QString Number(int value, int width)
{
    // Numbers of a date are formatted without regard to the user's number settings ("%d", "%02d").
    QString text = QString::number(value);
    if (value >= 0 && text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

// Qt numbers weekdays from Monday = 1; the date type from Sunday = 1.
int QtWeekday(int sundayFirst)
{
    return sundayFirst == 1 ? 7 : sundayFirst - 1;
}

} // namespace

CDateTimeFormat::CDateTimeFormat(const QLocale& locale) : m_locale(locale) {}

void CDateTimeFormat::SetDateTime(const OleDateTime& value)
{
    if (value.isValid())
        m_date = value;
}

int CDateTimeFormat::WeekOfYear(int dayOfYear, int weekdayOfJan1)
{
    return (dayOfYear - 1 + weekdayOfJan1 - 1) / 7 + 1;
}

void CDateTimeFormat::Append(const QString& text)
{
    const qsizetype room = kMaxText - m_output.size();
    if (room > 0)
        m_output.append(text.left(room));
}

void CDateTimeFormat::Format(const QString& pattern)
{
    m_output.clear();
    QString literal;
    QChar runLetter;
    int runCount = 0;
    bool quoted = false;

    auto endRun = [&] {
        if (runCount == 0)
            return;
        if (!literal.isEmpty()) {
            Append(literal);
            literal.clear();
        }
        EmitRun(runLetter, runCount);
        runCount = 0;
    };

    for (const QChar c : pattern) {
        if (quoted) {
            if (c == u'\'') {
                quoted = false;
                Append(literal);
                literal.clear();
            } else {
                literal.append(c);
            }
            continue;
        }
        if (IsPatternLetter(c)) {
            if (runCount > 0 && c != runLetter)
                endRun();
            runLetter = c;
            ++runCount;
            continue;
        }
        endRun();
        if (c == u'\'')
            quoted = true;
        else
            literal.append(c);
    }
    // Literal text after the last run, and the text of an unclosed quote, is not output.
    endRun();
}

void CDateTimeFormat::EmitRun(QChar letter, int n)
{
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    const bool valid = m_date.isValid() && m_date.fields(year, month, day, hour, minute, second);
    if (!valid)
        year = month = day = hour = minute = second = -1;

    auto numeric = [&](int value) {
        if (n == 1)
            Append(Number(value, 0));
        else if (n == 2)
            Append(Number(value, 2));
        else
            Append(kUnsupported);
    };

    switch (letter.unicode()) {
    case u'd':
        if (n <= 2)
            numeric(day);
        else if (n == 3 || n == 4)
            Append(valid ? m_locale.dayName(QtWeekday(m_date.dayOfWeek()),
                                            n == 3 ? QLocale::ShortFormat : QLocale::LongFormat)
                         : QString());
        else
            Append(kUnsupported);
        break;
    case u'M':
        if (n <= 2)
            numeric(month);
        else if (n == 3 || n == 4)
            Append(valid ? m_locale.monthName(month, n == 3 ? QLocale::ShortFormat : QLocale::LongFormat)
                         : QString());
        else
            Append(kUnsupported);
        break;
    case u'y':
        if (n == 1)
            Append(Number(year, 0));
        else if (n == 2)
            Append(Number(valid ? year % 100 : -1, 2));
        else if (n == 4)
            Append(Number(year, 4));
        else
            Append(kUnsupported);
        break;
    case u'q':
        Append(n == 1 ? Number(valid ? (month - 1) / 3 + 1 : -1, 0) : kUnsupported);
        break;
    case u'w':
        if (valid) {
            const OleDateTime jan1(year, 1, 1, 0, 0, 0);
            numeric(WeekOfYear(m_date.dayOfYear(), jan1.dayOfWeek()));
        } else {
            numeric(-1);
        }
        break;
    case u'g':
        break; // the era gives nothing
    case u'h':
        numeric(valid ? (hour < 13 ? hour : hour - 12) : -1);
        break;
    case u'H':
        numeric(hour);
        break;
    case u'm':
        numeric(minute);
        break;
    case u's':
        numeric(second);
        break;
    case u't': {
        const QString designator = (valid && hour >= 12) ? m_locale.pmText() : m_locale.amText();
        if (n == 1)
            Append(designator.left(1));
        else if (n == 2)
            Append(designator);
        else
            Append(kUnsupported);
        break;
    }
    default:
        break;
    }
}

QString CDateTimeFormat::PatternFromQtFormat(const QString& qtFormat)
{
    const bool twelveHour = qtFormat.contains(u'A') || qtFormat.contains(u'a');
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < qtFormat.size(); ++i) {
        const QChar c = qtFormat[i];
        if (c == u'\'') {
            quoted = !quoted;
            out.append(c);
            continue;
        }
        if (quoted) {
            out.append(c);
            continue;
        }
        if (c == u'A' || c == u'a') {
            if (i + 1 < qtFormat.size() && (qtFormat[i + 1] == u'P' || qtFormat[i + 1] == u'p'))
                ++i;
            out.append(QStringLiteral("tt"));
        } else if (c == u't' || c == u'z') {
            // Time zone and milliseconds have no letter here: drop them and the separator before them.
            while (i + 1 < qtFormat.size() && qtFormat[i + 1] == c)
                ++i;
            while (!out.isEmpty() && QStringView(u" .,:").contains(out.back()))
                out.chop(1);
        } else if (c == u'h' && !twelveHour) {
            out.append(u'H');
        } else {
            out.append(c);
        }
    }
    return out.trimmed().left(90);
}

QString CDateTimeFormat::LocaleDatePattern(const QLocale& locale)
{
    return PatternFromQtFormat(locale.dateFormat(QLocale::ShortFormat));
}

QString CDateTimeFormat::LocaleTimePattern(const QLocale& locale)
{
    return PatternFromQtFormat(locale.timeFormat(QLocale::LongFormat));
}
