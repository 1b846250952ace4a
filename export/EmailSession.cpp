#include "export/EmailSession.h"

#include <QDir>
#include <QFileInfo>

#include "data/model/FileNameText.h"
#include "export/CsvExport.h"
#include "export/EmailDlg.h"
#include "export/GraphCsvInput.h"
#include "export/GraphExportCommands.h"
#include "graph/GraphFileCommands.h"
#include "graph/GraphView.h"
#include "graph/SessionDoc.h"
#include "platform/MailSender.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tables/Translation.h"

namespace EmailSession {

namespace {

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// `base` + `extension`, or the next free name after it (Paths::FreeFileName): an earlier attachment
// may still be waiting for the mail program to read it, and must stay as it was sent. Empty when no
// name is free.
QString FreeAttachmentPath(const QString& base, const QString& extension)
{
    const QString path = base + extension;
    return QFileInfo::exists(path) ? Paths::FreeFileName(path) : path;
}

// The attachment of `choice`; empty (after any message) when there is none.
QString Attachment(CGraphView& view, int choice)
{
    CSessionDoc* doc = view.GetDocument();
    switch (choice) {
    case 0:
    case 1:
    case 2: {
        // A CSV file has one row per sample of the first gas: overlaid gases of different instruments
        // would be written at the first one's times. Refused as the Export command refuses them.
        if (choice != 2 && doc->HasMixedGases()) {
            Prompt::current().information(GraphExportCommands::MixedGasesMessage(),
                                          QStringLiteral("Trelvix"));
            return QString();
        }
        const QString folder = Paths::TempFolder();
        if (!Paths::EnsurePrivateFolder(folder)) {
            Prompt::current().warning(T("Could not write to file!"), QStringLiteral("Trelvix"));
            return QString();
        }
        const QString base = QDir(folder).filePath(AttachmentBase(doc->GetFilePath(), doc->GetDisplayName()));
        if (choice == 2) {
            const QString path = FreeAttachmentPath(base, T(".jpg"));
            return !path.isEmpty() &&
                           GraphExportCommands::WriteJpeg(GraphExportCommands::ChartImage(view), path)
                       ? path
                       : QString();
        }
        const QString path = FreeAttachmentPath(base, T(".csv"));
        return !path.isEmpty() && CsvExport::WriteCsvFile(path, choice == 1, CsvInputFromView(view)).written
                   ? path
                   : QString();
    }
    case 3:
    case 5:
        if (doc->GetFilePath().isEmpty())
            GraphFileCommands(view).OnFileSave();
        return doc->GetFilePath(); // still empty: the save was cancelled or failed, nothing more to say
    case 4: {
        const QString parent = doc->GetParentLogFile();
        const QFileInfo info(parent);
        if (parent.isEmpty() || !info.isFile() ||
            info.suffix().compare(QStringLiteral("qel"), Qt::CaseInsensitive) != 0) {
            Prompt::current().information(T("The original download file of this session could not be found."),
                                          T("Email Session"));
            return QString();
        }
        return info.absoluteFilePath();
    }
    default:
        return QString();
    }
}

} // namespace

QString Body()
{
    return T("To") + QStringLiteral(" ....\n\n") + T("This email contains the following Log Files:") +
           QStringLiteral("\n\n") + QStringLiteral("\n\n") + T("From") + QStringLiteral(" ....");
}

QString AttachmentBase(const QString& sessionPath, const QString& displayName)
{
    if (!sessionPath.isEmpty())
        return FileNameFromDisplayName(QFileInfo(sessionPath).completeBaseName());
    return FileNameFromDisplayName(displayName);
}

bool Send(CGraphView& view, int choice)
{
    const QString attachment = Attachment(view, choice);
    if (attachment.isEmpty())
        return false;
    MailSender::Message message;
    message.subject = T("Gas Detector Log Files");
    message.body = Body();
    message.attachments = QStringList{attachment};
    message.flags = Flags(
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Show Email Program Selection"), 0));
    switch (MailSender::current().Send(message)) {
    case MailSender::Result::Sent:
        return true;
    case MailSender::Result::NoSender:
    case MailSender::Result::NoTool: // the mail tool ran but what it needs is missing
        Prompt::current().warning(T("Unable to load mail system support."), QStringLiteral("Trelvix"));
        return false;
    default:
        Prompt::current().warning(T("Send Mail failed to send message."), QStringLiteral("Trelvix"));
        return false;
    }
}

void OnEmailSession(CGraphView& view)
{
    CEmailDlg dialog(&view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Send(view, dialog.choice);
}

} // namespace EmailSession
