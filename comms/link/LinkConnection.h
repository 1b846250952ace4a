#pragma once
// What a link worker needs of its connection to one instrument (Meridane3800Connection over
// infrared or its relay, CMeridane3800ConnectionBt over Bluetooth): find a unit, connect with the
// handshake, the instrument's commands, drop. Any failed command drops the link, so later commands
// fail at once until the worker connects again.
//
// Thread rule: the worker thread uses it; the user-interface thread runs the clear-log and clock
// commands, and the drop at stop, only while it holds the worker's mutex, which every worker exchange
// also holds. Abort may come from any thread: it closes the streams so that a blocked read returns,
// and ends a discovery or connect under way (and every later one: the worker is stopping).

#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/OleDateTime.h"

class LinkConnection
{
public:
    virtual ~LinkConnection() = default;

    // False only when discovery itself failed; true when nothing was found.
    virtual bool Discover() = 0;
    virtual bool IsDeviceFound() const = 0;
    // The discovery cannot run on this system at all (infrared without a relay).
    virtual bool IsDiscoveryUnavailable() const { return false; }
    // Discovery goes through the infrared relay, a program on the network that may stop and start
    // again: a failed discovery is the relay not answering, and is tried again.
    virtual bool UsesRelay() const { return false; }
    // After a failed Discover: the text of the box, when this failure has one of its own (the
    // Bluetooth module missing); empty for the link's usual "Could not discover!" box.
    virtual QString DiscoveryFailureText() const { return {}; }
    // After a failed Discover: a paragraph added to the link's usual box that says what to check on
    // this system (the relay that did not answer); empty when there is nothing to add.
    virtual QString DiscoveryFailureHint() const { return {}; }
    // The keep-alive poll, a new discovery: false when it failed. It touches no stream, so the worker
    // runs it without its mutex.
    virtual bool PollDevice() = 0;
    // The Bluetooth keep-alive ping over a connected link (an exchange: under the worker's mutex);
    // true where there is none.
    virtual bool PingDevice() { return true; }
    virtual bool Connect() = 0;
    virtual void Drop() = 0;
    virtual bool IsConnected() const = 0;
    virtual void Abort() = 0;

    virtual bool ReadBlock(int id, QByteArray& bytes) = 0;
    virtual bool ReadLogRing(int& recordSize, QByteArray& bytes) = 0;
    virtual bool ReadFlash(std::uint32_t address, std::uint32_t length, QByteArray& bytes) = 0;
    virtual bool ReadClock(OleDateTime& date) = 0;
    virtual bool SetClock(const OleDateTime& date) = 0;
    virtual bool WriteBlock(int id, const QByteArray& bytes) = 0;
    virtual bool ClearLog() = 0;

    virtual std::uint16_t GetProtocolVersion() const = 0;
    virtual std::uint16_t GetFirmwareVersion() const = 0;
    virtual QString GetFirmwareDate() const = 0;
    virtual QString GetSerialNumberText() const = 0;
    // Bluetooth: set while a command exchange runs.
    virtual bool IsBusy() const { return false; }
};
