// MeridaneTrelvixLink: the telemetry log hand-off (a day's log fetched from the telemetry FTP server,
// holding the unit's runs one after the other, handed to the session selector like a link download, each
// run its own session) and its rules.
#include <algorithm>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include "comms/CommsMsgDlg.h"
#include "comms/link/MeridaneTrelvixLink.h"
#include "controls/ResourceIcon.h"
#include "data/logs/FlashRecordReader.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/RegisteredMessage.h"
#include "tables/AppMessages.h"
#include "tables/Translation.h"

namespace {

// Log pages (256 bytes): the 29-byte start stamp at 0 (byte 28 0xFD), records up to 251, the page
// mark at 252-253, the CRC-16/XMODEM of bytes 0-253 at 254-255 (little-endian).
constexpr int kPage = int(FlashRecordReader::kPageSize);
constexpr int kLastRecordByte = 251;
constexpr int kRecord = 29;
constexpr int kMark = 252;
constexpr std::uint8_t kClose = 0xFE;
constexpr std::uint8_t kErased = 0xFF;

TelemetryFilesHost* g_filesHost = nullptr;
ConfigBackupHost* g_backupHost = nullptr;

} // namespace

TelemetryFilesHost* TelemetryFilesHost::Installed()
{
    return g_filesHost;
}

void TelemetryFilesHost::Install(TelemetryFilesHost* host)
{
    g_filesHost = host;
}

ConfigBackupHost* ConfigBackupHost::Installed()
{
    return g_backupHost;
}

void ConfigBackupHost::Install(ConfigBackupHost* host)
{
    g_backupHost = host;
}

std::vector<int> MeridaneTrelvixLink::PageTailScan(std::span<const std::uint8_t> page, int lowest)
{
    std::vector<int> found;
    if (page.size() < std::size_t(kPage))
        return found;
    for (int m = kLastRecordByte; m >= std::max(lowest, 0); --m) {
        if (page[m] == kErased)
            continue;
        if (page[m] == kClose && m >= kRecord - 1) {
            found.push_back(m);
            continue;
        }
        break;
    }
    return found;
}

bool MeridaneTrelvixLink::RepairJoinedLog(QByteArray& image)
{
    // 1. Whole pages only.
    qsizetype pages = image.size() / kPage;
    if (pages < 1)
        return false;
    image.truncate(pages * kPage);
    auto page = [&](qsizetype i) {
        return std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(image.data()) + i * kPage, kPage);
    };
    // 2. Trailing pages without a closing record (erased memory, or a run still logging when the file
    //    was sent): no reading of theirs can be given a time.
    while (pages > 1 && PageTailScan(page(pages - 1)).empty())
        --pages;
    image.truncate(pages * kPage);
    // 3. The runs kept apart. The log parser reads a run from its closing record back to the first page
    //    of another mark, so each run keeps the times and events the unit logged for it. A stretch of
    //    pages of one mark ends at a page whose tail holds a closing record; a stretch that follows another
    //    of the same mark would be read as part of it, so it is given a mark of its own (one that neither
    //    neighbour carries). A page whose check held is checked again after the change; a damaged page
    //    stays damaged, so the parser still says so.
    const auto markOf = [&](qsizetype i) { return FlashRecordReader::PageTag(page(i)); };
    std::vector<qsizetype> starts; // the first page of each stretch
    for (qsizetype i = 0; i < pages; ++i)
        if (i == 0 || markOf(i) != markOf(i - 1) || !PageTailScan(page(i - 1)).empty())
            starts.push_back(i);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        const qsizetype first = starts[k];
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : pages;
        const std::uint16_t before = markOf(first - 1);
        if (markOf(first) != before)
            continue;
        const int after = end < pages ? int(markOf(end)) : -1; // -1: no run after it
        std::uint16_t mark = before;
        do
            ++mark;
        while (mark == before || int(mark) == after);
        for (qsizetype i = first; i < end; ++i) {
            const auto p = page(i);
            const bool checked = FlashRecordReader::PageCrcMatches(p);
            p[kMark] = std::uint8_t(mark & 0xFF);
            p[kMark + 1] = std::uint8_t(mark >> 8);
            if (checked)
                FlashRecordReader::StorePageCrc(p);
        }
    }
    return true;
}

bool MeridaneTrelvixLink::IsPlainConfigName(const QString& name)
{
    return !name.contains(QLatin1Char('_'));
}

bool MeridaneTrelvixLink::IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':'))
        return false; // a drive prefix
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool MeridaneTrelvixLink::LoadRemoteFiles(QObject* requester, const boost::shared_ptr<QByteArray>& target,
                                          int)
{
    // It would take over a running request's buffer and requester.
    if (IsRequestRunning())
        return false;
    TelemetryFilesHost* files = TelemetryFilesHost::Installed();
    if (!files)
        return false;
    QWidget* parent = window();
    const QPointer<MeridaneTrelvixLink> self(this);

    // 1-2. The account: the remembered one of this run offered, the server preset from the profile.
    TelemetryAccount account;
    if (m_tlmConfirmed)
        account = m_tlmAccount;
    account.server = Profile::GetString(QStringLiteral("Miscellaneous"), QStringLiteral("IP Address"));
    if (!files->ConfirmAccount(parent, account)) {
        if (self) {
            m_tlmConfirmed = false;
            m_tlmAccount = {};
        }
        return false;
    }
    if (!self)
        return false;
    m_tlmConfirmed = true;
    m_tlmAccount = account;

    // 3. The browser fetches the log and the unit's parameter files into the temp folder.
    const QString temp = Paths::TempFolder();
    QString name;
    const TelemetryFilesHost::Browse browsed = files->BrowseFiles(parent, account, name);
    // A browser that could not list the server has said why; nothing was fetched, so going on could
    // only offer backup copies of a parameter file the user never asked for and report a second error.
    if (!self || browsed == TelemetryFilesHost::Browse::Cancelled ||
        browsed == TelemetryFilesHost::Browse::Other)
        return false;
    QString logPath;
    if (IsPlainFileName(name))
        logPath = temp + QLatin1Char('/') + name;

    // 4. The one plain parameter file.
    QStringList configs;
    for (const QString& file : QDir(temp).entryList({QStringLiteral("*.cfg")}, QDir::Files | QDir::Hidden))
        if (IsPlainConfigName(file))
            configs << file;
    if (configs.size() > 1) {
        Prompt::current().stop(TranslateText(QStringLiteral("Error: There is more than one CFG File")),
                               QStringLiteral("Trelvix"));
        return false;
    }

    // 5. The please-wait box, closed on every path from here.
    CCommsMsgDlg box(parent,
                     TranslateText(QStringLiteral("Loading Files - Please Wait")) + QStringLiteral("..."),
                     QStringLiteral("Trelvix"), false);
    box.ShowIcon(QIcon(LoadIconResource(376)));
    box.show();

    // 6. The requester and its emptied buffer.
    if (target)
        target->clear();

    // 7. The parameter container, or a restored backup copy.
    FileMan container;
    const QString found = configs.isEmpty() ? QString() : configs.front();
    bool loaded = !found.isEmpty() && container.LoadFile(temp + QLatin1Char('/') + found);
    if (!loaded) {
        container = FileMan();
        ConfigBackupHost* backups = ConfigBackupHost::Installed();
        loaded = backups && backups->RestoreBackup(parent, temp, found, container);
    }
    if (!self)
        return false;
    if (!loaded) {
        box.close();
        Prompt::current().stop(
            TranslateText(QStringLiteral("An error occurred while loading the config file")),
            QStringLiteral("Trelvix"));
        return false;
    }

    // 8. The log, read whole, its runs kept apart.
    QByteArray image;
    bool read = false;
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            image = log.readAll();
            read = log.error() == QFileDevice::NoError && image.size() == log.size();
        }
    }
    if (!read) {
        // Nothing to deliver: the selector hears of a failed download, not an empty one.
        box.close();
        PostRegisteredMessage(requester, msg::CommsFailed, 0, 0);
        return true;
    }
    if (!RepairJoinedLog(image)) {
        box.close();
        Prompt::current().stop(TranslateText(QStringLiteral("Error:The size of the file is not correct")),
                               QStringLiteral("Trelvix"));
        Prompt::current().stop(TranslateText(QStringLiteral("Error: Sessions were not joined correctly")),
                               QStringLiteral("Trelvix"));
        return false;
    }
    container.AddBlock(QStringLiteral("FLASH"), image);
    if (target)
        container.Serialize(*target);
    // The log as handed on, kept for inspection in the program's temp folder (emptied at exit, never
    // among the user's files); a failed write changes nothing.
    Paths::EnsurePrivateFolder(temp);
    QSaveFile debugCopy(temp + QStringLiteral("/joined_FTP.log"));
    if (debugCopy.open(QIODevice::WriteOnly) && debugCopy.write(image) == image.size())
        debugCopy.commit();

    // 9. The answer.
    box.close();
    PostRegisteredMessage(requester, msg::CommsFinished, 0, 0);
    return true;
}
