#pragma once
// The wire rules of the Type A-D serial loggers as pure functions: command texts, reply values,
// parameter address lists, serial-number texts, clock texts and the block-flow arithmetic.
//
// Replies are ASCII. A value is three decimal digits (0..999); a byte-sized item keeps it modulo 256.
// Reply byte positions are 0-based offsets from the first byte gathered after the command was sent.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

namespace quorel {

// Single-byte wire elements.
inline constexpr char kPoll = 'y'; // poll and keep-alive; a unit answers with a reply ending 'z'
inline constexpr char kReplyEnd = 'z';
inline constexpr char kDisconnect = 'X';
inline constexpr char kClockRead = '^';
inline constexpr std::uint8_t SOH = 0x01;
inline constexpr std::uint8_t EOT = 0x04;
inline constexpr std::uint8_t ACK = 0x06;
inline constexpr std::uint8_t NAK = 0x15;
inline constexpr std::uint8_t CAN = 0x18;

// Complete value replies (bytes).
inline constexpr int kTypeAReplySize = 12;
inline constexpr int kTypeBReplySize = 14;
inline constexpr int kCalDateReplySize = 11;
inline constexpr int kWriteAnswerSize = 6; // answers to writes, clear steps and the clock set
// Where the value of a fixed-place reply starts.
inline constexpr int kValueOffset = 7;           // identification, Type A read, calibration dates
inline constexpr int kTypeBIdentValueOffset = 9; // Type B-D identification
inline constexpr int kTypeAMarkOffset = 5;       // ')' here in the '#0?' reply marks a Type A unit

// Three ASCII digits at `offset` as 0..999; -1 when they are not all there or not all digits.
int ValueAt(const QByteArray& reply, int offset);
// The three digits that end two bytes before the end of `reply` (the same digits as ValueAt 7 for a
// 12-byte reply and ValueAt 9 for a 14-byte one); -1 when there are fewer than 5 bytes.
int TailValue(const QByteArray& reply);
// CQuorelComms::GetReplyValue: 0 while fewer than 12 bytes are there, else TailValue (0 for no digits).
int ReplyValue(const QByteArray& reply);
// True when the reply's last byte is 'z'.
bool EndsWithZ(const QByteArray& reply);

// Commands.
QByteArray Query(int address);                 // "#<address>?", as short as the number: "#0?", "#300?"
QByteArray Query3(int address);                // "#%03d?": the parameter and calibration queries
QByteArray TypeAWrite(int value, int address); // "#vvv#aaa!"
QByteArray TypeBWrite(int address, int value); // "#aaaa#vvv$"
QByteArray BlockRequest(int block);            // "#%03d>"
// "#yyy#mmm#ddd#hhh#nnn#sss*" (25 bytes): year offset from 2007 (Type A) or 1999 (Type B-D).
QByteArray SetClockCommand(const OleDateTime& date, bool typeA);
// Log clear: the two steps of each family.
QByteArray ClearStep(bool typeA, int step); // step 0 or 1

// Text commands (the service tools' command texts): CR-LF-separated commands, each a query "#n?", a
// Type B-D write "#n#v$" or a Type A write "#v#a!" (n, a: 1 to 5 digits; v: 1 to 5 digits with an
// optional leading '-'). A final CR LF may end the text. Each command goes out as it stands (without
// its CR LF) as one protocol command.
struct TextCommand
{
    QByteArray bytes;
    bool query = false;
};
// The commands of `text` in order; nothing when the text is empty or any part is outside the grammar.
std::optional<std::vector<TextCommand>> SplitCommandText(const QByteArray& text);
// A text query's reply is in: the family's value reply size, or a shorter reply of at least 12
// bytes that ends with 'z'.
bool TextQueryReplyComplete(const QByteArray& reply, bool typeA);

// Year bases of the clock and the calibration dates.
inline constexpr int kTypeAYearBase = 2007;
inline constexpr int kTypeBYearBase = 1999;
// A clock set accepts years 2007 (Type A) or 1999 (Type B-D) to 2098.
bool ClockYearAllowed(int year, bool typeA);
// The clock reply: complete at 25 (Type A) or 31 (Type B-D) bytes.
int ClockReplySize(bool typeA);
// The date and time in a complete clock reply; invalid when the fields make no valid date or are
// not digits.
OleDateTime ParseClockReply(const QByteArray& reply, bool typeA);

// Type A parameter images.
inline constexpr int kTypeAImageSize = 84;
inline constexpr int kTypeAImageSizeLong = 107; // read option 4
inline constexpr int kTypeAMinWrite = 79;
inline constexpr int kTypeBImageSize = 4096; // 32 blocks of 128 bytes
inline constexpr int kTypeBMinWrite = 512;
inline constexpr std::array<int, 21> kTypeARead84 = {0,   7,   8,   162, 187, 14, 15,  16,  145, 146, 156,
                                                     157, 186, 207, 211, 9,   10, 230, 231, 232, 65};
inline constexpr std::array<int, 44> kTypeARead107 = {0,   162, 187, 143, 146, 186, 157, 147, 211, 207, 9,
                                                      10,  145, 216, 217, 218, 219, 220, 221, 156, 153, 155,
                                                      210, 212, 213, 214, 215, 222, 223, 224, 15,  16,  129,
                                                      130, 131, 132, 133, 134, 151, 205, 206, 14,  226, 65};
inline constexpr std::array<int, 16> kTypeAWriteList = {14,  15,  16, 145, 146, 156, 157, 186,
                                                        207, 211, 9,  10,  230, 231, 232, 65};
// The unit address of image byte `index` in a Type A read image of `imageSize` bytes: the list,
// then consecutive addresses from 66.
int TypeAReadAddress(int index, int imageSize);
// The (image index, address) pairs of a Type A write of `imageSize` bytes; option 3 leaves out the
// calibration-date addresses 230-232 (image bytes 12-14).
std::vector<std::pair<int, int>> TypeAWritePlan(int imageSize, int option);
// The 97 addresses of a Type B-D write, in order: 30..105 without 33, 34, 35, 37, 39; 202, 204,
// 208..218; 302, 304, 308..318. Image byte a goes to address a.
const std::vector<int>& TypeBWriteAddresses();

// Serial-number texts.
// Type A: "JVL%08d" for kind byte '<' or '=', else "QR%08d", of serialWord * 65536 + unitNumber as a
// signed 32-bit number; when the 3rd and 4th characters are both '0', or the 5th and 6th read as a
// number above 12, the 3rd character is deleted and `valid` cleared.
QString TypeASerialText(std::uint8_t kindByte, std::uint16_t serialWord, std::uint16_t unitNumber,
                        bool& valid);
// Type B-D, by model code (133 decodes its date code as a Type D manufacture date).
QString TypeBSerialText(int modelCode, std::uint8_t dateCode, std::uint8_t kindByte, std::uint16_t serialWord,
                        std::uint16_t unitNumber);

// Block flow (Type B and D in tray mode).
struct BlockFlowPlan
{
    int start = 0;      // byte address in unit memory just before the log's oldest word
    int blockCount = 0; // 128-byte log blocks to ask for (512 for a whole-memory download)
    int startBlock = 0; // 1-based block number of the block that holds `start`
    bool wholeMemory = false;
};
inline constexpr int kMemoryBlocks = 512;     // 64 KB of 128-byte blocks
inline constexpr int kWholeMemoryAbove = 400; // more log blocks than this: take the whole memory
inline constexpr int kRingStart = 4096;       // the log ring's first byte
inline constexpr int kRingSize = 61440;       // 65536 - 4096
// The memory's header, the unit's settings: the blocks of the parameter image a parameter read takes.
inline constexpr int kHeaderBlocks = kTypeBImageSize / 128;
// From the log size in 16-bit words and the write address (the address of the log's newest word, as
// the log's header gives it): start = write address - 2 * size, + 61440 when below 4096. The blocks
// asked for run from the one holding `start` to the one holding the newest word's second byte, at
// start + 2 * size + 1; block numbers past 512 go on at the ring's start (block 33), as the unit
// serves them. More than 400 blocks: the whole memory instead.
BlockFlowPlan PlanBlockFlow(int sizeWords, int writeAddress);

} // namespace quorel
