#include "params/telemetry/TlmPatterns.h"

#include <stdexcept>
#include <string>

#include <boost/regex.hpp>

namespace {

bool WholeMatch(const boost::wregex& pattern, const QString& text)
{
    const std::wstring wide = text.toStdWString();
    try {
        return boost::regex_match(wide, pattern);
    } catch (const std::runtime_error&) {
        return false; // the matcher gave up on a text that makes it backtrack too far: not a match
    }
}

} // namespace

namespace TlmPatterns {

bool IsEmailAddress(const QString& text)
{
    static const boost::wregex pattern(L"[_a-z0-9-]+(.[_a-z0-9-]+)*@[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})");
    return WholeMatch(pattern, text.toLower());
}

bool IsDottedAddress(const QString& text)
{
    static const boost::wregex pattern(L"\\d{1,3}(\\.\\d{1,3}){3}");
    return WholeMatch(pattern, text);
}

bool IsHostName(const QString& text)
{
    static const boost::wregex pattern(L"[_a-z0-9-]+(.[_a-z0-9-]+)*[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})");
    return WholeMatch(pattern, text.toLower());
}

} // namespace TlmPatterns
