#pragma once
// The infrared relay's line protocol, as pure functions. Lines end with CR LF both ways; host lines
// go in code page 1252. Each reply line begins with a decimal code:
//   200, 201  greeting (two lines when the control connection opens)
//   100       ready: read before each command
//   210       "discover": no device
//   211       "discover": a device; then its name line (from the 11th character) and
//             "211 Address: a.b.c.d" (the four bytes of the device id)
//   220       "220 Value: %d"
//   230       string value: the line from its 12th character
//   240       service opened: the connection carries the service's data from now on

#include <array>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

namespace relay {

inline constexpr int kMaxLineBytes = 500; // a longer line fails like a broken one
inline constexpr int kDefaultPort = 5555;

enum class LineStep
{
    More,     // the byte was taken; the line goes on
    Complete, // line feed: the line is whole
    TooLong   // the line passed kMaxLineBytes
};

// One received byte: line feed ends the line, backspace removes the last character (when there is
// one), carriage return is ignored, any other byte is appended.
LineStep TakeLineByte(QByteArray& line, char byte);

// The number at the start of the line ("%d"); 0 when there is none.
int ReplyCode(const QByteArray& line);

// The host's line: the text in code page 1252, CR LF.
QByteArray CommandLine(const QString& text);

// The name line of a 211 reply: the line from its 11th character.
QString DeviceNameOf(const QByteArray& line);
// "211 Address: a.b.c.d" with four numbers 0-255; nothing otherwise.
std::optional<std::array<std::uint8_t, 4>> DeviceIdOf(const QByteArray& line);
// "220 Value: %d"; nothing when no number follows.
std::optional<int> IntValueOf(const QByteArray& line);
// A 230 line: the text from its 12th character.
QString StringValueOf(const QByteArray& line);

} // namespace relay
