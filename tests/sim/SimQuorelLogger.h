#pragma once
// A simulated Type A or Type B/C/D serial logger: the unit's side of the ASCII command protocol and
// the XMODEM checksum transfer, as a model that turns what the program sends into what the unit
// answers. Serve it on a pseudo-terminal with SimInstrument::SetResponder(logger.Responder()), or
// pump it by hand (the download benchmark paces it at 9600 baud).
//
// The unit's answers (the commands are the program's; these forms are this simulation's):
//   'y'                 "z"
//   'X', CAN            nothing (released / transfer abandoned)
//   "#<a>?"             Type A: "R" aaa " )=" vvv ";z" (12 bytes, value at 7-9, ')' at 5)
//                       Type B-D: "r" aaaa " =  " vvv ";z" (14 bytes, value at 9-11); for the
//                       calibration-date addresses 230-232 the 12-byte form with the value at 7-9
//   "#v#a!", "#a#v$"    ">>OK\rz" (6 bytes): a Type A write (value first) or a Type B-D write
//   "#y#m#d#h#n#s*"     ">>OK\rz": the clock is set (year offset from 2007 or 1999)
//   '^'                 the clock: Type A "T:hhh:nnn:sss ddd/mmm/yyy" (25 bytes), Type B-D
//                       "T: hhh, nnn, sss, ddd, mmm, yyy" (31 bytes)
//   "#nnn>"             memory block nnn (1-based) as one XMODEM block numbered nnn modulo 256;
//                       numbers past 512 wrap into the log ring (block 33 on)
//   NAK                 starts the whole-memory transfer (block 1 on), or sends the current block
//                       again; ACK sends the next, then EOT after block 512, and the ACK after EOT
//                       ends the transfer
// Type A keeps 256 one-byte registers (0 kind byte and date code, 1-2 unit number, 3-4 serial word,
// 7-8 log size, 227-232 calibration dates) beside its 64 KB log memory; a Type B-D unit's registers
// are its memory (0 model code, 2 kind byte, 3 date code, 4-5 unit number, 20-21 write address,
// 22-23 log size in words, 230-232 calibration date, 300 serial word).
//
// Faults are attached to block transmissions, counted from 0 over the unit's life.
//
// The clock reads what it was set to unless SetClockRunning(true): it then moves on with the
// machine's clock, as a unit's does. A write hook sees every register or memory write the program
// makes (a unit that acts on its parameters, such as a Type D unit being linearised).
//
// Thread rule: every call takes the model's lock; the responder runs on the simulator's thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QList>

#include "tests/sim/SimClock.h"

class SimQuorelLogger
{
public:
    enum class Family
    {
        TypeA,
        TypeBCD
    };
    enum class BlockFault
    {
        CorruptData, // one data byte flipped: the checksum no longer matches
        DropByte,    // one data byte left out: the block never completes
        Silence,     // from this transmission on the unit answers nothing
        SkipAhead    // the block after this one is sent instead (out of sequence)
    };

    explicit SimQuorelLogger(Family family);

    Family family() const { return m_family; }
    // The 64 KB memory (Type A: the log memory; Type B-D: everything).
    void SetMemory(const QByteArray& memory);
    QByteArray Memory() const;
    // A register (Type A) or memory byte (Type B-D).
    void SetRegister(int address, std::uint8_t value);
    std::uint8_t Register(int address) const;
    void SetClock(int year, int month, int day, int hour, int minute, int second);
    std::array<int, 6> Clock() const; // year, month, day, hour, minute, second
    void SetClockRunning(bool running);

    // Called after each write the program makes ('!' or '$'), under the model's lock, with the
    // address, the value (0-255) and the memory to act on. It must not call back into the model.
    using WriteHook = std::function<void(int address, int value, QByteArray& memory)>;
    void SetWriteHook(WriteHook hook);

    void InjectBlockFault(int transmission, BlockFault fault);
    // Blocks in the whole-memory transfer before EOT (512: the 64 KB memory; more repeat the ring).
    void SetTransferBlocks(int blocks);

    // Consumes what it understands from `pending` and answers; nothing while a command is still
    // incomplete. An empty answer: the command needs none.
    std::optional<QByteArray> Respond(QByteArray& pending);
    std::function<std::optional<QByteArray>(QByteArray&)> Responder()
    {
        return [this](QByteArray& pending) { return Respond(pending); };
    }

    // What happened, for tests.
    QList<QByteArray> Commands() const; // every '#' command, '^', 'X', in order (not y/ACK/NAK)
    int BlockTransmissions() const;
    bool TransferEnded() const; // the ACK after EOT came

private:
    QByteArray valueReply(int address) const;
    QByteArray block(int number) const; // memory block `number` (1-based), numbered modulo 256
    QByteArray transmit(int number);
    QByteArray command(const QByteArray& text);
    std::uint8_t reg(int address) const;
    void setReg(int address, int value);

    Family m_family;
    mutable std::mutex m_mutex;
    QByteArray m_memory;
    std::array<std::uint8_t, 256> m_registers{};
    SimClock m_clock;
    WriteHook m_writeHook;
    std::map<int, BlockFault> m_faults;
    int m_transmissions = 0;
    bool m_silent = false;
    // The whole-memory transfer.
    bool m_transfer = false;
    int m_nextBlock = 1;
    int m_transferBlocks = 512;
    bool m_eotSent = false;
    bool m_transferEnded = false;
    QList<QByteArray> m_commands;
};
