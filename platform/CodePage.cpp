#include "platform/CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <utility>
#include <vector>

// Every conversion goes through UTF-8 on the Unicode side (QString <-> UTF-8 is Qt's own, free of
// byte-order questions) and through an iconv descriptor on the code-page side. Descriptors are kept
// per thread (an iconv_t holds shift state and must not be shared), opened on first use and closed
// when the thread ends; each conversion starts by resetting its descriptor.

namespace CodePage {
namespace {

const char* iconvName(int codePage)
{
    switch (codePage) {
    case kShiftJis:
        return "CP932";
    case kGbk:
        return "CP936"; // GBK with 0x80 as the euro sign, as the page has it
    case kKorean:
        return "CP949";
    case kUtf8:
        return "UTF-8";
    default:
        return "CP1252";
    }
}

class Descriptors
{
public:
    ~Descriptors()
    {
        for (auto& [key, cd] : m_open)
            if (cd != invalidCd())
                iconv_close(cd);
    }

    // from = true: code page -> UTF-8; false: UTF-8 -> code page. Returns (iconv_t)-1 when the
    // system lacks the page.
    iconv_t get(int codePage, bool toUtf8)
    {
        const auto key = std::make_pair(codePage, toUtf8);
        auto it = m_open.find(key);
        if (it == m_open.end()) {
            const char* page = iconvName(codePage);
            iconv_t cd = toUtf8 ? iconv_open("UTF-8", page) : iconv_open(page, "UTF-8");
            it = m_open.emplace(key, cd).first;
        }
        if (it->second != invalidCd())
            iconv(it->second, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return it->second;
    }

    static iconv_t invalidCd() { return reinterpret_cast<iconv_t>(-1); }

private:
    std::map<std::pair<int, bool>, iconv_t> m_open;
};

iconv_t descriptor(int codePage, bool toUtf8)
{
    thread_local Descriptors descriptors;
    return descriptors.get(codePage, toUtf8);
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t utf8Length(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Runs `cd` over [in, in + inLen) into `out`. On a sequence it cannot convert it calls
// `onBad(out, consumed)`, which appends a replacement and says how many input bytes to skip.
template <typename OnBad>
void run(iconv_t cd, const char* in, std::size_t inLen, QByteArray& out, OnBad onBad)
{
    char buffer[256];
    while (inLen > 0) {
        char* src = const_cast<char*>(in);
        std::size_t srcLeft = inLen;
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(buffer, qsizetype(dst - buffer));
        in = src;
        inLen = srcLeft;
        if (rc != std::size_t(-1))
            break;
        if (err == E2BIG)
            continue;
        // EILSEQ (no such character) or EINVAL (a sequence cut by the end of the input).
        const std::size_t skip = std::min(inLen, onBad(out, in, inLen, err == EINVAL));
        in += skip;
        inLen -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state (none of the supported pages keeps one, but a descriptor may).
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, qsizetype(dst - buffer));
}

// Code page -> UTF-8 with U+FFFD for each byte that does not convert.
QByteArray decodeToUtf8(QByteArrayView bytes, int codePage)
{
    QByteArray out;
    iconv_t cd = descriptor(codePage, true);
    if (cd == Descriptors::invalidCd())
        return QByteArray(bytes.size(), '?');
    out.reserve(bytes.size() * 2);
    run(cd, bytes.data(), std::size_t(bytes.size()), out,
        [](QByteArray& o, const char*, std::size_t left, bool cut) -> std::size_t {
            o.append("\xEF\xBF\xBD"); // U+FFFD
            return cut ? left : 1;
        });
    return out;
}

// UTF-8 -> code page with '?' for each character the page cannot hold.
QByteArray encodeFromUtf8(const QByteArray& utf8, int codePage)
{
    QByteArray out;
    iconv_t cd = descriptor(codePage, false);
    if (cd == Descriptors::invalidCd())
        return QByteArray(utf8.size(), '?');
    out.reserve(utf8.size());
    run(cd, utf8.constData(), std::size_t(utf8.size()), out,
        [](QByteArray& o, const char* at, std::size_t, bool) -> std::size_t {
            o.append('?');
            return utf8Length(static_cast<unsigned char>(*at));
        });
    return out;
}

} // namespace

QString toUnicode(QByteArrayView bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(decodeToUtf8(bytes, codePage));
}

QByteArray fromUnicode(const QString& text, int codePage)
{
    if (text.isEmpty())
        return {};
    return encodeFromUtf8(text.toUtf8(), codePage);
}

QByteArray fromUnicodeFitting(const QString& text, std::size_t maxBytes, int codePage)
{
    QByteArray out = fromUnicode(text, codePage);
    if (std::size_t(out.size()) <= maxBytes)
        return out;
    // The longest run of whole characters from the start that fits; a cut never splits the bytes of
    // one character, nor a high surrogate from the unit after it. The bytes of a run grow with its
    // length, so the run is found by halving (a long text that does not fit costs a few conversions,
    // not one per character).
    std::vector<qsizetype> ends; // ends[c]: the length of the run of c + 1 characters
    ends.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        ends.push_back(i);
    }
    std::size_t fits = 0, tooLong = ends.size(); // runs of `fits` characters fit, of `tooLong` do not
    out.clear();
    while (tooLong - fits > 1) {
        const std::size_t mid = fits + (tooLong - fits) / 2;
        QByteArray run = fromUnicode(text.left(ends[mid - 1]), codePage);
        if (std::size_t(run.size()) <= maxBytes) {
            fits = mid;
            out = std::move(run);
        } else {
            tooLong = mid;
        }
    }
    return out;
}

QString fieldToString(std::span<const std::uint8_t> field, int codePage)
{
    std::size_t len = 0;
    while (len < field.size() && field[len] != 0)
        ++len;
    return toUnicode(QByteArrayView(reinterpret_cast<const char*>(field.data()), qsizetype(len)), codePage);
}

void stringToField(const QString& text, std::span<std::uint8_t> field, int codePage, bool nulTerminated)
{
    if (field.empty())
        return;
    const std::size_t room = nulTerminated ? field.size() - 1 : field.size();
    const QByteArray bytes = fromUnicodeFitting(text, room, codePage);
    std::size_t i = 0;
    for (; i < std::size_t(bytes.size()); ++i)
        field[i] = std::uint8_t(bytes.at(qsizetype(i)));
    for (; i < field.size(); ++i)
        field[i] = 0;
}

} // namespace CodePage
