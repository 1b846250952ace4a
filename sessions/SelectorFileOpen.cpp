// CSessionSelector::OnFileOpen: the files picked in the session browser (or the classic open-file
// dialog) brought in by their endings, compared exactly (case included) with the translated endings:
//   .qel                raw download into the selector document
//   .qrg .mlg .qrv      session file into a graph window and the selector list
//   .log                raw memory dump of a Type A-D unit through the importer
//   .csv                5300 CSV export through the importer (zero bytes dropped)
// A file already listed as a log is not listed again: its row is selected (a .qrg one has its window
// shown). Then the page that fits: the graph page when something opened, the start page for an empty
// list, the selector when the last file was already listed.
#include <QFile>
#include <QFileInfo>

#include "data/model/SessionHost.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/ReadableFile.h"
#include "sessions/FileChooser.h"
#include "sessions/OpenSession.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelector.h"
#include "sessions/SessionSelectorDoc.h"
#include "tables/AppMessages.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

namespace {

QString CouldNotOpen(const QString& path)
{
    return TranslateText(QStringLiteral("Could not open file")) + QStringLiteral("  ") + path;
}

bool EndsWith(const QString& path, const char* ending)
{
    return path.endsWith(TranslateText(QString::fromLatin1(ending)), Qt::CaseSensitive);
}

} // namespace

QString CSessionSelector::ClassicOpenFilter()
{
    return QStringLiteral(
        "All Trelvix Files (*.qel *.mlg *.qrg *.log);;Raw Data Files (*.qel);;"
        "Saved Session Files (*.qrg);;Modified Log Files (*.mlg);;Quorel3 Log Files(*.log)");
}

namespace {
// The session browser as the file chooser runs it.
class SessionBrowserRun final : public FileBrowserDialog
{
public:
    explicit SessionBrowserRun(COpenSession& browser) : m_browser(browser) {}
    bool RunModal() override { return m_browser.exec() == QDialog::Accepted; }
    void AddResultPath(const QString& path) override { m_browser.AddResultPath(path); }

private:
    COpenSession& m_browser;
};
} // namespace

void CSessionSelector::OnFileOpen()
{
    COpenSession browser(m_host, nullptr);
    if (m_classicOpen == 0) {
        SessionBrowserRun run(browser);
        if (!FileChooser::current().RunBrowser(run))
            return;
    } else {
        QString path;
        if (!FileChooser::current().OpenFileName(ClassicOpenFilter(), this, path,
                                                 COpenSession::StartFolder()))
            return;
        browser.AddResultPath(path);
    }

    SessionHost* windows = SessionHost::current();
    bool opened = false;
    bool lastFound = false;
    const auto openSessionFile = [&](const QString& path) {
        const SessionPtr session(new Session(0, QString(), 0));
        if (!windows || !windows->OpenSessionFile(session, path, true))
            return false;
        const LogPtr log(new Log(session->GetDisplayName(), session->GetFilePath(), 1));
        log->AddSession(session);
        session->SetOpenState(Session::ShownAndSaved);
        session->SetDocumentOpen(true);
        // A file already listed keeps its row (OnLogProcessFinished).
        PostRegisteredMessage(this, msg::LogProcessFinished, 0, 0, log);
        return true;
    };
    for (int i = 0; i < browser.GetResultCount(); ++i) {
        const QString path = browser.GetResultPath(i);
        // A listed file (however its path is written) is not listed again: its row is selected, and a
        // session file's window is shown again (reopened when it was closed).
        const bool found = SelectListedFile(path);
        lastFound = found;
        if (found) {
            if (EndsWith(path, ".qrg"))
                openSessionFile(path);
            continue;
        }

        const QFileInfo info(path);
        if (EndsWith(path, ".qel")) {
            // The document tells its own failure (one box per file).
            if (m_doc)
                m_doc->OnOpenDocument(path);
        } else if (EndsWith(path, ".qrg") || EndsWith(path, ".mlg") || EndsWith(path, ".qrv")) {
            if (openSessionFile(path))
                opened = true;
        } else if (EndsWith(path, ".log")) {
            QFile file(path);
            const SessionPtr session(new Session(1, QString(), 0));
            // A file that opens but is refused by the importer has been told by it (one box).
            const bool readable = OpenReadableFile(file);
            if (readable && session->ImportRawDumpFile(file)) {
                if (windows)
                    windows->OpenSessionWindow(session);
                const LogPtr log(new Log(info.fileName(), path, 0));
                log->AddSession(session);
                session->SetOpenState(Session::ShownAndSaved);
                session->SetDocumentOpen(true);
                session->SetFilePath(info.fileName());
                session->SetParentLog(info.fileName(), path);
                PostRegisteredMessage(this, msg::LogProcessFinished, 0, 0, log);
                opened = true;
            } else if (!readable) {
                Prompt::current().information(CouldNotOpen(path));
            }
        } else if (EndsWith(path, ".csv")) {
            QFile file(path);
            if (!OpenReadableFile(file)) {
                Prompt::current().information(CouldNotOpen(path));
                continue;
            }
            // Every byte that is not zero becomes one character (a UTF-16 file reads as plain text).
            const QByteArray bytes = file.readAll();
            QString text;
            text.reserve(bytes.size());
            for (char c : bytes) {
                if (c != 0)
                    text.append(QChar(std::uint8_t(c)));
            }
            const LogPtr log(new Log(QStringLiteral("5300CSV"), info.fileName(), 0));
            const SessionPtr session(new Session(1, QString(), 0));
            if (session->ImportCsv5300(text)) {
                if (windows)
                    windows->OpenSessionWindow(session);
                log->AddSession(session);
                session->SetOpenState(Session::ShownAndSaved);
                session->SetDocumentOpen(true);
                session->SetFilePath(info.fileName());
                session->SetParentLog(info.fileName(), path);
                PostRegisteredMessage(this, msg::LogProcessFinished, 0, 0, log);
                opened = true;
            }
        } else {
            Prompt::current().information(
                path + QStringLiteral("  ") +
                TranslateText(QStringLiteral("is not an Trelvix supported file type")));
        }
    }

    if (m_host) {
        if (opened)
            m_host->ShowGraphPage();
        if (m_list->GetItemCount() == 0 && browser.GetResultCount() == 0)
            m_host->ShowStartPage();
        if (lastFound)
            m_host->ShowSelectorPage();
    }
    Profile::WriteInt(QString::fromLatin1(ProfileDefaults::kFileSection),
                      QStringLiteral("Open selection classic"), m_classicOpen);
}
