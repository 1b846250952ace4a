#pragma once
// The part both connections share: the identity read at discovery, the command layer while
// connected, and the rule that a failed command drops the link.
//
// Thread rule: see LinkConnection.h. The command layer pointer is swapped under a small lock so that
// Abort from another thread always meets a whole object.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "comms/link/LinkConnection.h"
#include "comms/link/Meridane3800Comms.h"

class ConnectionCore : public LinkConnection
{
public:
    bool IsConnected() const override { return m_connected; }
    void Drop() override;
    void Abort() override;

    bool ReadBlock(int id, QByteArray& bytes) override;
    bool ReadLogRing(int& recordSize, QByteArray& bytes) override;
    bool ReadFlash(std::uint32_t address, std::uint32_t length, QByteArray& bytes) override;
    bool ReadClock(OleDateTime& date) override;
    bool SetClock(const OleDateTime& date) override;
    bool WriteBlock(int id, const QByteArray& bytes) override;
    bool ClearLog() override;

    std::uint16_t GetProtocolVersion() const override { return m_protocolVersion; }
    std::uint16_t GetFirmwareVersion() const override { return m_firmwareVersion; }
    QString GetFirmwareDate() const override;
    QString GetSerialNumberText() const override;
    bool IsBusy() const override { return m_busy; }

    // The 10-byte serial buffer.
    QByteArray SerialBuffer() const;

protected:
    // Stores the unit's serial (UTF-8, at most 10 bytes, zero-padded) and protocol version.
    void SetIdentity(std::uint16_t protocolVersion, const QString& serial);
    // Runs the handshake over a new command layer; connected on success.
    bool Attach(std::unique_ptr<CMeridane3800Comms> commands);
    std::shared_ptr<CMeridane3800Comms> Commands() const;
    // Runs `command` when connected; a failure drops the link.
    bool Run(const std::function<bool(CMeridane3800Comms&)>& command);
    // Empties the link name the connection set (infrared or Bluetooth).
    virtual void ClearLinkName() = 0;

    std::atomic<bool> m_busy{false};

private:
    std::atomic<bool> m_connected{false};
    std::uint16_t m_protocolVersion = 0;
    QByteArray m_serial = QByteArray(10, '\0');
    std::uint16_t m_firmwareVersion = 0;
    QString m_firmwareDate;
    mutable std::mutex m_identityMutex;
    mutable std::mutex m_commandsMutex;
    std::shared_ptr<CMeridane3800Comms> m_commands;
};
