#pragma once
// The three text patterns the telemetry settings are checked with (the SMTP account dialog and the
// online parameters dialog). Each is matched against the whole text, as wide text, case-sensitively.
// The e-mail and host-name patterns are matched against a lower-case copy of the text, so upper-case
// letters pass; the caller stores the text as typed.
//
// In both the e-mail and host-name patterns an unescaped "." stands for any character, as the units'
// own checks have it: "a.b@c.de" passes, and so does "a_b@c-de".
//
// A text the matcher gives up on (too much backtracking) does not match.
// Pure functions; thread-safe.

#include <QString>

namespace TlmPatterns {

// "[_a-z0-9-]+(.[_a-z0-9-]+)*@[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})"
bool IsEmailAddress(const QString& text);
// "\d{1,3}(\.\d{1,3}){3}": four dot-separated groups of one to three digits.
bool IsDottedAddress(const QString& text);
// "[_a-z0-9-]+(.[_a-z0-9-]+)*[a-z0-9-]+(.[a-z0-9-]+)*(.[a-z]{2,4})"
bool IsHostName(const QString& text);

} // namespace TlmPatterns
