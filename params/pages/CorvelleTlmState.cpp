#include "params/pages/CorvelleTlmState.h"

#include "data/params/TlmCommsBlock.h"

void CorvelleTlmState::Load(const TlmCommsBlock& c, bool networkTimeFlag)
{
    ftpCopy = {c.ftpServer, c.ftpUser, c.ftpPassword, c.alarmNumber1, c.alarmNumber2};
    networkTime = networkTimeFlag;
    simCopy = {c.apn, c.simUser, c.simPassword, c.simPin, networkTime};
    senderInUse = c.senderAddressFlag == 1;
    smtpCopy = {c.smtpServer, c.smtpUser, c.smtpPassword, c.emailTo, senderInUse ? c.emailFrom : QString()};
}

void CorvelleTlmState::Write(TlmCommsBlock& c) const
{
    if (ftpConfirmed) {
        c.ftpUser = ftpKept.userName;
        c.ftpPassword = ftpKept.password;
    }
    if (simConfirmed) {
        c.apn = simKept.apn;
        c.simUser = simKept.userName;
        c.simPassword = simKept.password;
        c.simPin = simKept.pin;
    }
    if (smtpConfirmed) {
        c.smtpServer = smtpKept.serverAndPort;
        c.smtpUser = smtpKept.userName;
        c.smtpPassword = smtpKept.password;
        c.emailTo = smtpKept.recipient;
        if (senderInUse)
            c.emailFrom = smtpKept.sender;
    }
}
