// The serial comms' text commands: the queries and writes of the service tools, sent one protocol
// command at a time in the text commands mode.
#include "comms/serial/QuorelComms.h"

#include "comms/serial/QuorelRules.h"

using namespace comms;
using namespace quorel;

bool CQuorelComms::QueryCommand(QObject* requester, const QByteArray& command,
                                const boost::shared_ptr<QByteArray>& reply)
{
    if (!reply)
        return false;
    return StartTextCommands(requester, command, reply);
}

bool CQuorelComms::WriteCommand(QObject* requester, const QByteArray& commandText)
{
    return StartTextCommands(requester, commandText, boost::shared_ptr<QByteArray>(new QByteArray));
}

bool CQuorelComms::StartTextCommands(QObject* requester, const QByteArray& text,
                                     const boost::shared_ptr<QByteArray>& reply)
{
    if (GetMode() != COMMSMODE_CONNECTED)
        return false;
    auto commands = SplitCommandText(text);
    if (!commands)
        return false;
    m_textCommands = std::move(*commands);
    m_textIndex = 0;
    reply->clear();
    SetTarget(reply); // the request holds the requester's array
    BeginRequest(requester, COMMSMODE_TEXT_COMMANDS);
    BeginTransferFace();
    SetProgressRange(100);
    SetPercentRate(0);
    m_resends = 0;
    // Accepted: a send that fails lets the unit go, which answers the request ("Comms Failed" 0).
    SendFresh(m_textCommands.front().bytes);
    return true;
}

void CQuorelComms::StepWriteA()
{
    if (m_textIndex >= m_textCommands.size())
        return;
    const TextCommand& current = m_textCommands[m_textIndex];
    if (current.query) {
        if (!TextQueryReplyComplete(Received(), IsTypeA()))
            return;
        const int value = TailValue(Received());
        if (value < 0)
            return; // garbled: the resend asks again
        if (auto reply = Target())
            reply->append(char(value % 256));
    } else if (Received().size() < kWriteAnswerSize) {
        return;
    }
    ++m_textIndex;
    const int percent = int(m_textIndex * 100 / m_textCommands.size());
    SetProgress(percent);
    SetPercentRate(percent);
    if (m_textIndex >= m_textCommands.size()) {
        m_textCommands.clear();
        m_textIndex = 0;
        FinishRequest();
        ClearReceived();
        return;
    }
    SendFresh(m_textCommands[m_textIndex].bytes);
}
