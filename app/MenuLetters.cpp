#include "app/MenuLetters.h"

#include <vector>

namespace frame {

namespace {

// The caption's characters as shown, and the shown index of the underlined one (-1 when none).
struct Shown
{
    QString text;
    int letter = -1;
};

Shown Parse(const QString& caption)
{
    Shown s;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != QLatin1Char('&') && s.letter < 0)
                s.letter = int(s.text.size());
        }
        s.text += caption[i];
    }
    return s;
}

bool Usable(QChar c)
{
    return c.isLetterOrNumber();
}

QChar Key(QChar c)
{
    return c.toLower();
}

// The shown indexes an item may underline, in the order it prefers them.
std::vector<int> Candidates(const Shown& s)
{
    std::vector<int> first;
    std::vector<int> rest;
    for (int i = 0; i < int(s.text.size()); ++i) {
        if (!Usable(s.text[i]))
            continue;
        const bool wordStart = i == 0 || !s.text[i - 1].isLetterOrNumber();
        (wordStart ? first : rest).push_back(i);
    }
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

// The caption with the shown character at `index` underlined and no other mark.
QString Underline(const Shown& s, int index)
{
    QString out;
    for (int i = 0; i < int(s.text.size()); ++i) {
        if (i == index)
            out += QLatin1Char('&');
        out += s.text[i];
        if (s.text[i] == QLatin1Char('&'))
            out += QLatin1Char('&');
    }
    return out;
}

struct Matcher
{
    const std::vector<std::vector<int>>& candidates;
    const std::vector<Shown>& shown;
    QList<QChar> owners; // letter -> item (parallel lists below)
    QList<int> ownerItem;
    std::vector<int> chosen; // item -> shown index, -1 none

    int Owner(QChar key) const
    {
        const qsizetype at = owners.indexOf(key);
        return at < 0 ? -1 : ownerItem[at];
    }
    void Give(int item, int index)
    {
        const QChar key = Key(shown[std::size_t(item)].text[index]);
        const qsizetype at = owners.indexOf(key);
        if (at < 0) {
            owners << key;
            ownerItem << item;
        } else {
            ownerItem[at] = item;
        }
        chosen[std::size_t(item)] = index;
    }
    // One augmenting step: `item` takes a free letter, or one whose holder can move to another.
    bool Place(int item, std::vector<bool>& visited, const std::vector<bool>& fixed)
    {
        for (int index : candidates[std::size_t(item)]) {
            const QChar key = Key(shown[std::size_t(item)].text[index]);
            const int owner = Owner(key);
            if (owner < 0) {
                Give(item, index);
                return true;
            }
        }
        for (int index : candidates[std::size_t(item)]) {
            const QChar key = Key(shown[std::size_t(item)].text[index]);
            const int owner = Owner(key);
            if (owner == item || fixed[std::size_t(owner)] || visited[std::size_t(owner)])
                continue;
            visited[std::size_t(owner)] = true;
            if (Place(owner, visited, fixed)) {
                Give(item, index);
                return true;
            }
        }
        return false;
    }
};

} // namespace

QChar MenuLetter(const QString& caption)
{
    const Shown s = Parse(caption);
    return s.letter >= 0 && Usable(s.text[s.letter]) ? Key(s.text[s.letter]) : QChar();
}

QStringList MenuLetters(const QStringList& captions)
{
    std::vector<Shown> shown;
    std::vector<std::vector<int>> candidates;
    for (const QString& c : captions) {
        shown.push_back(Parse(c));
        candidates.push_back(Candidates(shown.back()));
    }
    const int n = int(captions.size());
    Matcher m{candidates, shown, {}, {}, std::vector<int>(std::size_t(n), -1)};
    std::vector<bool> fixed(std::size_t(n), false);
    // Own letters first, top down: the first item with a letter keeps it.
    for (int i = 0; i < n; ++i) {
        const Shown& s = shown[std::size_t(i)];
        if (s.letter < 0 || !Usable(s.text[s.letter]) || m.Owner(Key(s.text[s.letter])) >= 0)
            continue;
        m.Give(i, s.letter);
        fixed[std::size_t(i)] = true;
    }
    for (int i = 0; i < n; ++i) {
        if (m.chosen[std::size_t(i)] >= 0)
            continue;
        std::vector<bool> visited(std::size_t(n), false);
        visited[std::size_t(i)] = true;
        m.Place(i, visited, fixed);
    }
    QStringList out;
    for (int i = 0; i < n; ++i) {
        const Shown& s = shown[std::size_t(i)];
        const int index = m.chosen[std::size_t(i)];
        out << (index == s.letter ? captions[i] : Underline(s, index));
    }
    return out;
}

} // namespace frame
