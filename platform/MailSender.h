#pragma once
// The one way the program hands a message with attachments to the user's mail program. The
// application's sender runs `xdg-email --subject <subject> --body <body> --attach <file>...` (from
// xdg-utils) found on PATH; tests install a recording sender or put a fake xdg-email on PATH.
// The mail program reads the attachments after the launch, so callers must not delete them.
//
// `flags` are the send flags the caller computed (0x09: a compose dialog and a logon; 0x0B: also a
// new session); xdg-email always opens the user's compose window, so the default sender only keeps
// them. Thread rule: user-interface thread only (the launch waits for xdg-email to hand over).

#include <QString>
#include <QStringList>

class MailSender
{
public:
    enum class Result
    {
        Sent,     // handed to the mail program
        NoSender, // no mail program support on this system
        NoTool,   // xdg-email ran but a tool it needs is missing (its exit code 3)
        Failed    // the mail program was found but refused the message
    };
    struct Message
    {
        QString subject;
        QString body;
        QStringList attachments; // full paths
        int flags = 0;
    };

    virtual ~MailSender() = default;
    virtual Result Send(const Message& message) = 0;

    // The sender in force: the installed one, else the xdg-email sender; never null.
    static MailSender& current();
    // Installs `sender` (not owned; null restores the xdg-email sender). Returns the previous one.
    static MailSender* install(MailSender* sender);
    // The xdg-email command line for `message` (the program, then its arguments).
    static QStringList XdgEmailCommand(const Message& message);
};
