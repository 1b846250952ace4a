// The session browser's file commands: the context menu, Cut and Copy (the clipboard's file list as
// the file managers read it), the program's own Paste, Select All and De-select all, Delete (asked
// once before anything goes when a raw log is among them; the files go to the desktop's trash where
// it has one, and the user is told where they went), Properties (the program's own box),
// QEL INFO (the first 500 bytes of the unit image to the test report), the QR3-compatible copies and
// the e-mail of files through MailSender.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "controls/SCDlg.h"
#include "export/ChartModuleApi.h"
#include "export/EmailSession.h"
#include "platform/MailSender.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "sessions/ChartModule.h"
#include "sessions/FilePropertiesDlg.h"
#include "sessions/OpenSession.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionList.h"
#include "tables/Translation.h"

using namespace BrowserRules;

namespace {

constexpr qsizetype kQelInfoBytes = 500;
constexpr qint64 kLargestQel = 64 * 1024 * 1024; // a raw download is far smaller

QString T(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString MenuText(int id)
{
    switch (id) {
    case kCut:
        return T("Cut");
    case kCopy:
        return T("Copy");
    case kPaste:
        return T("Paste");
    case kSelectAll:
        return T("Select All");
    case kDeselectAll:
        return T("De-select all");
    case kDelete:
        return T("Delete");
    case kProperties:
        return T("Properties");
    case kQelInfo:
        return T("QEL INFO");
    case kExportQr3:
        return T("Export QEL to QR3 Compatible");
    default:
        return {};
    }
}

const QString kGnomeFiles = QStringLiteral("x-special/gnome-copied-files");

// Reads a raw log whole; a file that cannot be read is reported with its path and gives false.
bool ReadRawLog(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kLargestQel) {
        bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    Prompt::current().information(T("Could not open file") + QStringLiteral("  ") + path);
    return false;
}

// True when `a` and `b` name one file on disk (through links, "..", or hard links); false when
// either does not exist.
bool SameFile(const QString& a, const QString& b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Copies `source` whole into a temporary file beside `target` and renames it over `target` only then
// (QSaveFile); on any failure `target` is as it was and `why` says what failed.
bool CopyWhole(const QString& source, const QString& target, QString& why)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        why = out.errorString();
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (in.error() != QFileDevice::NoError) {
            why = in.errorString();
            out.cancelWriting();
            out.commit();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            why = out.errorString();
            out.cancelWriting();
            out.commit();
            return false;
        }
    }
    if (!out.flush() || out.size() != in.size() || !out.commit()) {
        why = out.errorString().isEmpty() ? T("Not every byte could be written") : out.errorString();
        out.cancelWriting();
        out.commit();
        return false;
    }
    return true;
}

// Pastes one file: a move is a rename when the folders share a disk (the target replaced in one
// step), else a whole copy then the source removed; a copy is a whole copy. `target` is replaced only
// once its new bytes are all written.
bool PasteFile(const QString& source, const QString& target, bool move, QString& why)
{
    if (move) {
        if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
            return true;
        if (errno != EXDEV) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    if (!CopyWhole(source, target, why))
        return false;
    if (move) {
        QFile from(source);
        if (!from.remove()) {
            why = T("Copied, but the original could not be removed:") + QLatin1Char(' ') + from.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

void COpenSession::OnContextMenu(int row, const QPoint& pos)
{
    const QString text = row >= 0 ? m_list->GetItemText(row, 0) : QString();
    QMenu menu(this);
    const bool feature3 = m_host && m_host->HasServiceFeature(3);
    for (int id : ContextMenuIds(!text.isEmpty(), GetLanguageNumber(), feature3)) {
        if (IsMenuSeparator(id))
            menu.addSeparator();
        else
            menu.addAction(MenuText(id))->setData(id);
    }
    const QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos + QPoint(5, 5)));
    if (chosen)
        RunCommand(chosen->data().toInt(), row);
}

void COpenSession::RunCommand(int id, int row)
{
    switch (id) {
    case kCut:
    case kCopy:
        CopyToClipboard(id == kCut);
        break;
    case kPaste:
        Paste();
        break;
    case kSelectAll:
    case kDeselectAll:
        m_list->SetAllMarks(id == kDeselectAll);
        break;
    case kDelete:
        DeleteSelected();
        break;
    case kProperties:
        ShowProperties(row);
        break;
    case kQelInfo:
        QelInfo();
        break;
    case kExportQr3:
        OnExportQr3();
        break;
    default:
        break;
    }
}

QStringList COpenSession::SelectedNames()
{
    QStringList names;
    for (int row : m_list->GetSelectedRows()) {
        const QString name = m_list->GetHitRowText(row);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QStringList COpenSession::SelectedPaths()
{
    QStringList paths;
    for (const QString& name : SelectedNames())
        paths << m_currentFolder + name;
    return paths;
}

void COpenSession::CopyToClipboard(bool cut)
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    QList<QUrl> urls;
    QByteArray gnome = cut ? "cut" : "copy";
    for (const QString& p : paths) {
        urls << QUrl::fromLocalFile(p);
        gnome += '\n' + QUrl::fromLocalFile(p).toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls); // text/uri-list
    data->setData(kGnomeFiles, gnome);
    data->setText(paths.join(QLatin1Char('\n')));
    QApplication::clipboard()->setMimeData(data);
    m_cutPaths = cut ? paths : QStringList();
}

void COpenSession::Paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || m_currentFolder.isEmpty())
        return;
    QStringList sources;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            sources << url.toLocalFile();
    }
    // Moved only after the browser's own Cut of these very files.
    const bool move =
        !m_cutPaths.isEmpty() && data->data(kGnomeFiles).startsWith("cut") && sources == m_cutPaths;
    QStringList failures;
    for (const QString& source : sources) {
        const QFileInfo from(source);
        if (!from.isFile())
            continue;
        QString target = m_currentFolder + from.fileName();
        if (SameFile(source, target)) {
            // Moved onto itself (the folder itself, or reached another way: a linked folder, ".."), a
            // file is where it already is; copied, it gets a copy of its own under the next free name.
            if (move)
                continue;
            for (int n = 1; QFileInfo::exists(target); ++n)
                target = m_currentFolder + PastedCopyName(from.fileName(), n);
        }
        if (QFileInfo::exists(target)) {
            const QString question = T("A file of this name is already in the folder:") +
                                     QStringLiteral("\r\n") + target + QStringLiteral("\r\n") +
                                     T("Replace it?");
            if (Prompt::current().destructiveYesNo(question, QStringLiteral("Trelvix")) !=
                Prompt::Answer::Yes)
                continue;
        }
        // The old file is replaced only by a whole copy (PasteFile).
        QString why;
        if (!PasteFile(source, target, move, why))
            failures << target + QStringLiteral("\r\n") + why;
    }
    if (move) {
        m_cutPaths.clear();
        QApplication::clipboard()->clear();
    }
    if (!failures.isEmpty())
        Prompt::current().stop(T("Could not paste") + QStringLiteral(":\r\n") +
                                   failures.join(QStringLiteral("\r\n")),
                               QStringLiteral("Trelvix"));
    RefillKinds();
}

void COpenSession::DeleteSelected()
{
    const QStringList paths = SelectedPaths();
    if (paths.isEmpty())
        return;
    // Asked once, before anything is deleted, when a raw log is among the files.
    const bool raw =
        std::any_of(paths.begin(), paths.end(), [](const QString& p) { return p.endsWith(T(".qel")); });
    if (raw && Prompt::current().destructiveYesNo(
                   T("Warning! You are about to delete\r\nan Qel file are you sure?")) != Prompt::Answer::Yes)
        return;
    // Session files go without a question: they go to the desktop's trash, from where a slip of the
    // Delete key can be undone. Only where there is no trash to take them are they deleted.
    const DeleteOutcome outcome = MoveToTrashOrDelete(paths);
    RefillKinds(); // the list behind the message shows what is left
    if (!outcome.failures.isEmpty())
        Prompt::current().stop(T("Could not delete") + QStringLiteral(":\r\n") +
                                   outcome.failures.join(QStringLiteral("\r\n")),
                               QStringLiteral("Trelvix"));
    if (const QString told = DeleteOutcomeText(outcome); !told.isEmpty())
        Prompt::current().information(told, QStringLiteral("Trelvix"));
}

COpenSession::DeleteOutcome COpenSession::MoveToTrashOrDelete(const QStringList& paths)
{
    DeleteOutcome outcome;
    // QFile::moveToTrash moves a file into a "files" folder of the working folder when the home trash
    // cannot be made: the trash is made here first, and without it there is no trash.
    const bool trash = HomeTrashReady();
    for (const QString& p : paths) {
        QFile file(p);
        QString inTrash;
        if (trash && QFile::moveToTrash(p, &inTrash)) {
            outcome.trashed << QFileInfo(p).fileName();
            // The trash keeps a file in its "files" folder: that folder is where the user finds it.
            if (outcome.trashFolder.isEmpty())
                outcome.trashFolder = QFileInfo(inTrash).absolutePath();
            continue;
        }
        if (!file.exists()) {
            outcome.failures << p + QStringLiteral("\r\n") + T("The file is no longer there.");
            continue;
        }
        if (file.remove())
            outcome.deleted << QFileInfo(p).fileName();
        else
            outcome.failures << p + QStringLiteral("\r\n") + file.errorString();
    }
    return outcome;
}

bool COpenSession::HomeTrashReady()
{
    // The desktop's home trash: XDG_DATA_HOME (~/.local/share) "Trash", with its "files" and "info"
    // folders, made private (0700) where missing, as the desktops make it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data))
        return false;
    const QString trash = data + QStringLiteral("/Trash");
    for (const QString& folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    }
    return QFileInfo(trash + QStringLiteral("/files")).isWritable() &&
           QFileInfo(trash + QStringLiteral("/info")).isWritable();
}

QString COpenSession::DeleteOutcomeText(const DeleteOutcome& outcome)
{
    QString text;
    if (!outcome.trashed.isEmpty())
        text += T("Moved to the trash, from where they can be restored:") + QStringLiteral("\r\n") +
                outcome.trashed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + T("Trash folder:") +
                QLatin1Char(' ') + outcome.trashFolder;
    if (!outcome.deleted.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += T("Deleted (there is no trash here to move them to):") + QStringLiteral("\r\n") +
                outcome.deleted.join(QStringLiteral("\r\n"));
    }
    return text;
}

void COpenSession::ShowProperties(int row)
{
    const QString name = row >= 0 ? m_list->GetItemText(row, 0) : QString();
    CFilePropertiesDlg box(m_currentFolder + name, this);
    box.exec();
}

void COpenSession::QelInfo()
{
    const QList<int> rows = m_list->GetSelectedRows();
    const QString name = rows.isEmpty() ? QString() : m_list->GetHitRowText(rows.last());
    if (!name.endsWith(T(".qel"))) {
        Prompt::current().information(T("Not an Qel File"));
        return;
    }
    const QString path = m_currentFolder + name;
    QByteArray bytes;
    if (!ReadRawLog(path, bytes))
        return;
    const QByteArray image = UnitImage(bytes, kQelInfoBytes);
    if (m_host)
        m_host->ShowTestReport(image, 0);
}

void COpenSession::OnExportQr3()
{
    const ChartModuleApi* charts = ChartModule();
    if (!charts)
        return;
    int choice = 1;
    QString folder = m_currentFolder;
    if (charts->runExportQR3(this, choice, folder))
        ExportQr3To(choice, folder);
}

QString COpenSession::Qr3MailFolder()
{
    return Paths::TempFolder() + QStringLiteral("/TrelvixQR3_TMP");
}

QStringList COpenSession::ExportQr3To(int choice, const QString& folder)
{
    const bool email = choice == 1;
    QString target = email ? Qr3MailFolder() : folder;
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    if (email && !Paths::EnsurePrivateFolder(target)) {
        Prompt::current().information(T("Could not write to file!") + QStringLiteral("  ") + target);
        return {};
    }
    QStringList written;
    for (const QString& name : SelectedNames()) {
        if (!name.contains(QStringLiteral(".qel"))) {
            Prompt::current().information(T("%s is not an qel file and therefore cannot be exported.")
                                              .replace(QStringLiteral("%s"), name));
            continue;
        }
        QByteArray bytes;
        if (!ReadRawLog(m_currentFolder + name, bytes))
            continue;
        // A container's unit image, not its header, is what the older program reads.
        const QByteArray image = UnitImage(bytes, kQr3Bytes);
        if (image.isEmpty()) {
            Prompt::current().information(T("Could not open file") + QStringLiteral("  ") + m_currentFolder +
                                          name);
            continue;
        }
        if (image.front() == k5300LogMark) {
            Prompt::current().information(T("%s is an Quorel 5300 file and cannot be exported to Quorel 3.")
                                              .replace(QStringLiteral("%s"), name));
            continue;
        }
        const QString copy = target + Qr3Name(name);
        QSaveFile out(copy); // written whole or not at all
        if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit()) {
            Prompt::current().information(T("Could not write to file!") + QStringLiteral("  ") + copy);
            continue;
        }
        written << copy;
    }
    if (written.isEmpty())
        return written;
    if (email) {
        EmailFiles(written); // the copies stay for the mail program; the folder goes at exit
        return written;
    }
    // Copies made into the folder on show appear in its list at once.
    if (QDir(target).canonicalPath() == QDir(m_currentFolder).canonicalPath())
        RefillForFolder();
    if (m_notice) {
        m_notice(T("Export Complete"));
    } else {
        SCDlg(T("Export Complete"), QStringLiteral("Trelvix"), 0, 0, this);
    }
    return written;
}

void COpenSession::OnEmailSelectedFiles()
{
    QStringList paths;
    QStringList names;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetItemState(row) != 2 || m_rows[std::size_t(row)].type != RowType::File)
            continue;
        const QString name = m_list->GetItemText(row, 0).left(500);
        paths << m_currentFolder + name;
        names << name;
    }
    SendMail(paths, names);
}

void COpenSession::EmailFiles(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << AttachmentName(path);
    SendMail(paths, names);
}

void COpenSession::SendMail(const QStringList& paths, const QStringList& names)
{
    MailSender::Message message;
    message.subject = EmailSubject();
    message.body = EmailNote(names);
    message.attachments = paths;
    message.flags = EmailSession::Flags(
        Profile::GetInt(QStringLiteral("Miscellaneous"), QStringLiteral("Show Email Program Selection"), 0));
    switch (MailSender::current().Send(message)) {
    case MailSender::Result::Sent:
        break;
    case MailSender::Result::NoSender:
    case MailSender::Result::NoTool:
        Prompt::current().information(T("Unable to load mail system support."));
        break;
    case MailSender::Result::Failed:
        Prompt::current().information(T("Send Mail failed to send message."));
        break;
    }
}
