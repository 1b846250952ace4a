#include "platform/MailSender.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kLaunchTimeoutMs = 60000;

class XdgMailSender final : public MailSender
{
public:
    Result Send(const Message& message) override
    {
        const QStringList command = XdgEmailCommand(message);
        const QString program = QStandardPaths::findExecutable(command.front());
        if (program.isEmpty())
            return Result::NoSender;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // Arguments go to the program one by one: no shell ever sees the subject, body or paths.
        process.start(program, command.mid(1));
        if (!process.waitForStarted())
            return Result::NoSender;
        if (!process.waitForFinished(kLaunchTimeoutMs))
            return Result::Sent; // still open: the mail program has the message
        if (process.exitStatus() != QProcess::NormalExit)
            return Result::Failed;
        switch (process.exitCode()) {
        case 0:
            return Result::Sent;
        case 3:
            return Result::NoTool;
        default:
            return Result::Failed;
        }
    }
};

XdgMailSender g_xdg;
MailSender* g_installed = nullptr;

} // namespace

MailSender& MailSender::current()
{
    return g_installed ? *g_installed : static_cast<MailSender&>(g_xdg);
}

MailSender* MailSender::install(MailSender* sender)
{
    MailSender* previous = g_installed;
    g_installed = sender;
    return previous;
}

QStringList MailSender::XdgEmailCommand(const Message& message)
{
    QStringList command{QStringLiteral("xdg-email"), QStringLiteral("--subject"), message.subject,
                        QStringLiteral("--body"), message.body};
    for (const QString& file : message.attachments)
        command << QStringLiteral("--attach") << file;
    return command;
}
