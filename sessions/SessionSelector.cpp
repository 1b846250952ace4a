#include "sessions/SessionSelector.h"

#include <bit>

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "comms/CommsBase.h"
#include "comms/CommsRef.h"
#include "controls/ControlId.h"
#include "controls/TitleText.h"
#include "data/logs/LogImageExtent.h"
#include "data/model/SessionHost.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "sessions/SelectorHost.h"
#include "sessions/SessionList.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/WindowBuildScope.h"
#include "sessions/rules/JoinSessions.h"
#include "sessions/rules/SessionListRules.h"
#include "tables/AppMessages.h"
#include "tables/NameTables.h"
#include "tables/ProfileDefaults.h"
#include "tables/Translation.h"

using namespace SessionListRules;

namespace {

const QString kFile = QString::fromLatin1(ProfileDefaults::kFileSection);

// Form 107 in pixels: the title, the list below it, the buttons below the list.
constexpr int kMargin = 10;
constexpr int kTitleHeight = 40;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 26;
constexpr int kListRightGap = 20;  // the list ends 20 pixels inside the right edge
constexpr int kListBottomGap = 60; // and 60 pixels above the bottom

int OpenState(const SessionPtr& s)
{
    return s ? s->GetOpenState() : 0;
}

QString PeakText(const Gas& gas)
{
    const double peak = gas.GetPeakHigh();
    switch (gas.GetDecimalPlaces()) {
    case 1:
        return QString::asprintf("%.1f", peak);
    case 2:
        return QString::asprintf("%.2f", peak);
    case 3:
        return QString::asprintf("%.3f", peak);
    default:
        return QString::asprintf("%.0f", peak);
    }
}

} // namespace

CSessionSelector::CSessionSelector(CSessionSelectorDoc* doc, SelectorHost* host, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_host(host)
{
    SetControlId(this, IDD);
    setObjectName(QStringLiteral("SessionSelector"));
    m_title = new CTitleText(this);
    SetControlId(m_title, IDC_TITLE);
    m_list = new CSessionList(this);
    m_list->SetEnterOpens(true); // no default button here: Enter on a session displays it
    SetControlId(m_list, IDC_LIST);
    m_open = new QPushButton(QStringLiteral("Open...."), this);
    SetControlId(m_open, IDC_OPEN);
    m_clear = new QPushButton(QStringLiteral("Clear Session List"), this);
    SetControlId(m_clear, IDC_CLEAR);
    m_show = new QPushButton(QStringLiteral("Show Session"), this);
    SetControlId(m_show, IDC_SHOW);
    m_join = new QPushButton(QStringLiteral("Join Sessions"), this);
    SetControlId(m_join, IDC_JOIN);

    connect(m_show, &QPushButton::clicked, this, &CSessionSelector::OnShowSession);
    connect(m_join, &QPushButton::clicked, this, &CSessionSelector::OnJoinSessions);
    connect(m_clear, &QPushButton::clicked, this, &CSessionSelector::OnClearSessionList);
    connect(m_open, &QPushButton::clicked, this, &CSessionSelector::OnOpenButton);
    connect(this, &CSessionSelector::fileOpenRequested, this, &CSessionSelector::OnFileOpen);
    connect(m_list, &CSessionList::expandRow, this, &CSessionSelector::OnExpandRow);
    connect(m_list, &CSessionList::collapseRow, this, [this](int row, int) { OnCollapseRow(row); });
    connect(m_list, &CSessionList::markChanged, this, &CSessionSelector::OnMarkChanged);
    connect(m_list, &CSessionList::listClicked, this, &CSessionSelector::OnListClick);
    connect(m_list, &CSessionList::listDoubleClicked, this, &CSessionSelector::OnListDoubleClick);
    if (m_doc)
        m_doc->SetView(this);
}

CSessionSelector::~CSessionSelector() = default;

void CSessionSelector::customEvent(QEvent* event)
{
    dispatchRegistered(event);
}

LPARAM_T CSessionSelector::onRegisteredMessage(const RegisteredMessage& m)
{
    if (m.id == msg::LogProcessFinished) {
        if (const auto log = boost::static_pointer_cast<Log>(m.payload))
            OnLogProcessFinished(log);
    } else if (m.id == msg::LogProcessFailed) {
        OnLogProcessFailed(m.wParam);
    } else if (m.id == msg::CommsFinished) {
        OnCommsFinished();
    } else if (m.id == msg::CommsFailed) {
        OnCommsFailed(m.wParam);
    }
    return 0;
}

// ---- Start-up, activation, layout

void CSessionSelector::OnInitialUpdate()
{
    if (m_host)
        m_host->ApplyLanguageFont(this);
    m_title->SetTitle(TranslateText(QStringLiteral("Session Selector")));
    m_classicOpen = Profile::GetInt(kFile, QStringLiteral("Open selection classic"), 0);
    const int language = GetLanguageNumber();
    m_join->setVisible(!(language == 1 || language == 5 || language == 4));

    m_show->setText(TranslateText(QStringLiteral("Display")));
    m_join->setText(TranslateText(QStringLiteral("Join Sessions")));
    setWindowTitle(TranslateText(QStringLiteral("Session Selector")));
    m_open->setText(TranslateText(QStringLiteral("Open....")));
    m_clear->setText(TranslateText(QStringLiteral("Clear Session List")));
    OnSize();
    m_showCorner = QPoint(m_show->geometry().right(), m_show->geometry().bottom());
    m_list->InitColumns();
    UpdateButtonsAndLogMarks();
}

void CSessionSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize();
}

void CSessionSelector::OnSize()
{
    if (!m_list)
        return;
    const int w = std::max(width(), 600);
    const int h = std::max(height(), 300);
    m_title->setGeometry(kMargin, kMargin, w - kMargin - kListRightGap, kTitleHeight);
    // The buttons are as tall as their captions need in the program font (a large size does not fit
    // the usual height); the band under the list grows with them, keeping its margins.
    int buttonHeight = kButtonHeight;
    for (const QPushButton* b : {m_open, m_clear, m_show, m_join})
        buttonHeight = std::max(buttonHeight, b->sizeHint().height());
    const int bottomGap = kListBottomGap + buttonHeight - kButtonHeight;
    const int listTop = kMargin + kTitleHeight + kMargin;
    m_list->setGeometry(kMargin, listTop, w - kListRightGap - kMargin, h - bottomGap - listTop);
    const int buttonsTop = h - bottomGap + (bottomGap - buttonHeight) / 2;
    int x = kMargin;
    for (QPushButton* b : {m_open, m_clear, m_show, m_join}) {
        const int bw = std::max(kButtonWidth, b->sizeHint().width());
        b->setGeometry(x, buttonsTop, bw, buttonHeight);
        x += bw + kMargin;
    }
    // The name column takes what the dates and counts leave (they are sized to their content).
    m_list->FitColumns();
}

void CSessionSelector::OnActivateView(bool activate)
{
    m_classicOpen = Profile::GetInt(kFile, QStringLiteral("Open selection classic"), 0);
    if (activate)
        refreshMarks();
    if (m_host) {
        m_host->SetHelpTopic(kHelpTopic);
        m_host->LoadMainToolBar(kToolBar);
    }
}

void CSessionSelector::refreshMarks()
{
    m_list->SetRedraw(false);
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        const int state = m_list->GetItemState(row);
        if (state == 1 || state == 2) {
            const SessionPtr s =
                row < int(m_rowObjects.size()) ? m_rowObjects[std::size_t(row)].session : SessionPtr();
            m_list->SetItemState(row, s && s->IsOpen() ? 2 : 1);
        }
        const int icon = m_list->GetItemIcon(row);
        if (icon != kIconPlus && icon != kIconMinus)
            m_list->SetItemState(row, 3);
    }
    m_list->SetRedraw(true);
    UpdateButtonsAndLogMarks();
}

// ---- Rows

QString CSessionSelector::LogRowText(const Log& log)
{
    // A download the user chose not to keep after its folder failed has no file to name.
    if (log.GetFilePath().isEmpty())
        return log.GetSourceName() + QStringLiteral(" (") +
               TranslateText(QStringLiteral("Not saved as a file")) + QLatin1Char(')');
    QString text = log.GetSourceName() + QStringLiteral(" (") +
                   TranslateText(QStringLiteral("File saved in")) + QStringLiteral(": ") + log.GetFilePath() +
                   QLatin1Char(')');
    // Its file holds only what arrived before the download broke off.
    if (log.GetErrorFlags() & Log::ImageCutShort)
        text += QStringLiteral(" - ") + TranslateText(QStringLiteral("Not the whole log"));
    return text;
}

QString CSessionSelector::DateText(const OleDateTime& t)
{
    // "%c" in the user's locale: the date and the time, as the wall-clock fields stand (no time-zone
    // conversion: the fields are shown as the unit logged them). A stamp that holds no date reads as
    // the date type formats one, "Invalid DateTime", rather than an empty cell with no word of why.
    if (!t.isValid())
        return QStringLiteral("Invalid DateTime");
    const QLocale locale;
    const QString format = locale.dateTimeFormat(QLocale::ShortFormat);
    const QDateTime dt(QDate(t.year(), t.month(), t.day()), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
    return locale.toString(dt, format);
}

int CSessionSelector::ErrorCount(std::uint32_t flags)
{
    return std::popcount(flags);
}

void CSessionSelector::insertRow(int row, const QString& text, int icon, int state, int indent,
                                 const RowObject& object, std::uint32_t childCount,
                                 const QStringList& columns)
{
    m_list->InsertItem(row, text, icon, state, indent, columns);
    m_rowObjects.insert(m_rowObjects.begin() + row, object);
    m_childCounts.insert(m_childCounts.begin() + row, childCount);
}

void CSessionSelector::removeRow(int row)
{
    m_list->DeleteItem(row);
    m_rowObjects.erase(m_rowObjects.begin() + row);
    m_childCounts.erase(m_childCounts.begin() + row);
}

void CSessionSelector::InsertSessionRows(int row, const LogPtr& log)
{
    for (int i = 1; i <= log->GetSessionCount(); ++i) {
        const SessionPtr s = log->GetSession(i);
        QString name = s->GetName();
        const qsizetype zero = name.indexOf(QChar(0));
        if (zero >= 0)
            name.truncate(zero);
        int events = s->GetEventCount();
        int alarms = s->GetAlarmCount();
        for (int g = 0; g < s->GetGasCount(); ++g) {
            events += s->GetGas(g)->GetEventCount();
            alarms += s->GetGas(g)->GetAlarmCount();
        }
        // Start, Finish, Ev, Al, Peak (none), Err.
        const QStringList columns = {DateText(s->GetStartTime()),
                                     DateText(s->GetEndTime()),
                                     QString::number(events),
                                     QString::number(alarms),
                                     QString(),
                                     QString::number(ErrorCount(s->GetErrorFlags()))};
        insertRow(row + i, name, kIconPlus, 1, 1, RowObject{{}, s, {}}, 0, columns);
    }
}

void CSessionSelector::InsertGasRows(int row, const SessionPtr& session)
{
    for (int g = 0; g < session->GetGasCount(); ++g) {
        const GasPtr gas = session->GetGas(g);
        const int at = row + 1 + g;
        if (gas->GetFamily() == 4 && gas->IsNoSensor()) {
            insertRow(at, QString(), -1, 3, 2, RowObject{{}, {}, gas}, 0);
            continue;
        }
        QString text = gas->GetTraceLabel();
        if (gas->GetDataType() == 5 || (gas->GetDataType() == 4 && gas->GetFamily() == 6))
            text += QStringLiteral(" - ") + GetUnitsName(gas->GetDataType());
        const int icon = gas->GetFamily() == 6 ? kIconBlank : gas->GetSensorCodeForDisplay();
        insertRow(at, text, icon, 3, 2, RowObject{{}, {}, gas}, 0,
                  {QString(), QString(), QString::number(gas->GetEventCount()),
                   QString::number(gas->GetAlarmCount()), PeakText(*gas)});
    }
}

bool CSessionSelector::SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false; // a download not saved as a file is no file
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

int CSessionSelector::ListedLogRow(const QString& path) const
{
    for (std::size_t row = 0; row < m_rowObjects.size(); ++row) {
        const LogPtr& log = m_rowObjects[row].log;
        if (log && SameFile(log->GetFilePath(), path))
            return int(row);
    }
    return -1;
}

bool CSessionSelector::SelectListedFile(const QString& path)
{
    const int row = ListedLogRow(path);
    if (row < 0)
        return false;
    selectRow(row);
    return true;
}

void CSessionSelector::selectRow(int row)
{
    const QModelIndex index = m_list->model()->index(row, 0);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_list->scrollTo(index);
}

void CSessionSelector::RemoveChildRows(int row)
{
    if (row < 0 || row >= int(m_childCounts.size()))
        return;
    const std::uint32_t children = m_childCounts[std::size_t(row)];
    for (std::uint32_t k = 0; k < children; ++k) {
        RemoveChildRows(row + 1);
        removeRow(row + 1);
    }
    m_childCounts[std::size_t(row)] = 0;
}

// ---- Logs arriving and leaving

void CSessionSelector::openWanted(const SessionPtr& s)
{
    s->SetDocumentOpen(true);
    s->AutoSave();
    s->SetDocumentOpen(true);
}

void CSessionSelector::OnLogProcessFinished(const LogPtr& log)
{
    // A file the list shows already keeps its one row: the log just read (whose session a window now
    // shows) takes that row's place, and the row is selected.
    const int listed = ListedLogRow(log->GetFilePath());
    const LogPtr replaced = listed >= 0 ? m_rowObjects[std::size_t(listed)].log : LogPtr();
    // The posted Log itself is taken over: a copy would lose its store-folder text and session paths.
    if (m_doc) {
        m_doc->TakeOverStartedLog(log);
        if (replaced != log) {
            if (replaced)
                m_doc->RemoveLog(replaced);
            m_doc->InsertLog(log);
        }
    }
    const bool named = log->HasSourceName();
    int row = m_list->GetItemCount();
    if (listed >= 0) {
        row = listed;
        RemoveChildRows(row);
        m_list->SetItemText(row, 0, LogRowText(*log));
        m_list->SetItemIcon(row, named ? kIconMinus : kIconBlank);
        m_list->SetItemState(row, named ? 4 : 6);
        m_rowObjects[std::size_t(row)] = RowObject{log, {}, {}};
        m_childCounts[std::size_t(row)] = std::uint32_t(log->GetSessionCount());
    } else {
        insertRow(row, LogRowText(*log), named ? kIconMinus : kIconBlank, named ? 4 : 6, 0,
                  RowObject{log, {}, {}}, std::uint32_t(log->GetSessionCount()));
    }
    InsertSessionRows(row, log);
    if (listed >= 0)
        selectRow(row);
    // Told before any of its sessions opens: the list shows what the file holds.
    TellCutShort(*log);

    const int count = log->GetSessionCount();
    if (count == 1) {
        openWanted(log->GetSession(1));
        UpdateButtonsAndLogMarks();
        OnShowSession();
        // Show also opens the windows of sessions ticked earlier and not yet shown (after a join, for
        // one); the session just opened or downloaded is the one asked for, and stays in front.
        BringWindowForward(log->GetSession(1)->GetView());
        refreshMarks();
        return;
    }
    const int option = Profile::GetInt(kFile, QString::fromLatin1(ProfileDefaults::kOpenQelOptions),
                                       ProfileDefaults::kOpenQelOptionsDefault);
    if (option == 0 || option == 1) {
        int first = 1;
        if (option == 0) {
            const int total = Profile::GetInt(kFile, QString::fromLatin1(ProfileDefaults::kOpenRecentTotal),
                                              ProfileDefaults::kOpenRecentTotalDefault);
            first = count - std::min(total, count) + 1;
        }
        for (int i = std::max(1, first); i <= count; ++i)
            openWanted(log->GetSession(i));
        UpdateButtonsAndLogMarks();
        OnShowSession();
    } else if (option == 2) {
        UpdateButtonsAndLogMarks();
        if (m_host)
            m_host->ShowSelectorPage();
    } else {
        OnShowSession();
    }
    refreshMarks();
}

void CSessionSelector::BringWindowForward(QObject* view)
{
    for (auto* w = qobject_cast<QWidget*>(view); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            if (m_host)
                m_host->BringWindowForward(frame);
            return;
        }
    }
}

void CSessionSelector::OnLogProcessFailed(WPARAM_T code)
{
    const LogPtr failed = m_doc ? m_doc->DropOldestStartedLog() : LogPtr();
    if (failed)
        TellCutShort(*failed);
    if (code == 1) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("Log Extraction Failed due to insufficient data")));
    } else if (code != 0) {
        Prompt::current().stop(TranslateText(QStringLiteral("Log Extraction Failed due to Log Corruption")),
                               QStringLiteral("Trelvix"));
    }
    if (m_list->GetItemCount() == 0 && m_host)
        m_host->ShowStartPage();
}

void CSessionSelector::OnCommsFinished()
{
    // Read again after the save: its dialog ("Prompt User to Save .qel", or another place after a
    // failed write) runs the event loop, in which the comms object may be replaced (the tray's rebuild
    // after the unit was taken away or a keep-alive failed).
    const CommsRef comms(m_host ? m_host->Comms() : nullptr);
    if (!m_doc || !comms)
        return;
    const bool k7 = comms->GetDeviceType() == 7;
    const ImagePtr buffer = m_host->DownloadBuffer();
    m_doc->SaveRawDownload(buffer, 0, k7 ? 140 : 136);
    const LogPtr log(new Log(m_doc->GetLogName(), m_doc->GetLogPath(), 0));
    CCommsBase* const unit = comms.GetOrTell();
    if (!unit) {
        // The download arrived whole: its sessions are read and listed here all the same. Only the
        // unit's own part of the end (offering to clear its memory) is left out.
        m_doc->ParseLinkDownload(log, k7, buffer);
        return;
    }
    unit->SetLog(log);
    if (k7)
        log->ProcessImageK7(unit, buffer);
    else
        log->ProcessImage5300(unit, buffer, 1);
}

void CSessionSelector::OnCommsFailed(WPARAM_T code)
{
    // Read again after each box: a box runs the event loop, in which the comms object may go.
    const CommsRef comms(m_host ? m_host->Comms() : nullptr);
    if (code == 0) {
        Prompt::current().stop(
            TranslateText(QStringLiteral("Download Log Failed due to a communications error")),
            QStringLiteral("Trelvix"));
        if (comms && (comms->GetDeviceType() == 2 || comms->GetDeviceType() == 3))
            Prompt::current().information(TranslateText(QStringLiteral("Please press Quorel Main Button")));
        if (comms)
            comms->SetBusy(false);
    } else if (code == 1 && !(comms && comms->GetDeviceType() == 7)) {
        // (The infrared and Bluetooth link has told the user "No log to download" itself.)
        Prompt::current().stop(TranslateText(QStringLiteral("Log too small!")) + QStringLiteral("\r\n") +
                                   TranslateText(QStringLiteral("No log to download")),
                               QStringLiteral("Trelvix"));
    }
    // The raw file of a failed download is kept (a partial image is still worth having).
    TellOfKeptPart();
    if (m_list->GetItemCount() == 0 && m_host)
        m_host->ShowStartPage();
}

void CSessionSelector::TellOfKeptPart()
{
    if (!m_doc || !m_host)
        return;
    // The comms object saved what arrived through the document before it told this view.
    const ImagePtr kept = m_doc->GetRawData();
    if (!kept || kept != m_host->DownloadBuffer() || kept == m_toldOfKept.lock())
        return;
    const QString path = m_doc->GetLogPath();
    if (!LogImageExtent::IsCutShort(*kept) || !QFileInfo(path).isFile())
        return;
    m_toldOfKept = kept;
    Prompt::current().warning(
        TranslateText(
            QStringLiteral("The log was not downloaded whole: the download broke off before its end.")) +
            QStringLiteral("\r\n") + TranslateText(QStringLiteral("The part that arrived was kept in")) +
            QStringLiteral("\r\n") + path + QStringLiteral("\r\n") +
            TranslateText(QStringLiteral("The Quorel still holds the whole log: download it again.")),
        QStringLiteral("Trelvix"));
}

void CSessionSelector::TellCutShort(const Log& log)
{
    if (!(log.GetErrorFlags() & Log::ImageCutShort))
        return;
    Prompt::current().warning(
        log.GetFilePath() + QStringLiteral("\r\n") +
            TranslateText(QStringLiteral("This file does not hold the whole log: the download broke off "
                                         "before its end, and the sessions it did not reach are missing.")),
        QStringLiteral("Trelvix"));
}

// ---- Showing and closing sessions

bool CSessionSelector::anyOpen() const
{
    for (int l = 0; m_doc && l < m_doc->GetLogCount(); ++l) {
        const LogPtr log = m_doc->GetLog(l);
        for (int i = 1; i <= log->GetSessionCount(); ++i) {
            const int state = OpenState(log->GetSession(i));
            if (state == 1 || state == 2)
                return true;
        }
    }
    return false;
}

bool CSessionSelector::anyWantedOpen() const
{
    for (int l = 0; m_doc && l < m_doc->GetLogCount(); ++l) {
        const LogPtr log = m_doc->GetLog(l);
        for (int i = 1; i <= log->GetSessionCount(); ++i) {
            const SessionPtr s = log->GetSession(i);
            if (log->GetFlagByte() != 0 ? (s->GetOpenState() == 1 || s->IsOpen()) : s->IsOpen())
                return true;
        }
    }
    return false;
}

void CSessionSelector::OnShowSession()
{
    // A press while the windows are being built (a message box of the build runs the event loop)
    // starts nothing: the build under way opens every ticked session.
    if (m_building)
        return;
    m_building = true;
    bool refused = false;
    {
        QWidget* area = nullptr;
        for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QMdiArea*>(w);
        const WindowBuildScope scope(area, {m_show, m_join, m_open, m_clear});
        refused = showSessions();
    }
    // The scope gave the buttons back as they were; a session not shown may leave nothing to show.
    if (refused)
        UpdateButtonsAndLogMarks();
    m_building = false;
}

bool CSessionSelector::showSessions()
{
    bool refused = false;
    for (int l = 0; m_doc && l < m_doc->GetLogCount(); ++l) {
        const LogPtr log = m_doc->GetLog(l);
        for (int i = 1; i <= log->GetSessionCount(); ++i) {
            const SessionPtr s = log->GetSession(i);
            if (log->GetFlagByte() != 0 && s->GetOpenState() == 1) {
                SessionHost* host = SessionHost::current();
                const bool opened = host && host->OpenSessionFile(s, s->GetFilePath(), true);
                // A file that could not be opened (damaged, gone; its message has been shown) is not
                // shown: its row is unticked and no empty graph page comes up for it.
                if (opened || s->GetView()) {
                    s->SetOpenState(2);
                } else {
                    s->SetOpenState(Session::NotShown);
                    refused = true;
                }
            } else {
                s->AutoSave();
            }
        }
    }
    if (refused)
        refreshMarks();
    if (anyOpen() && m_host)
        m_host->ShowGraphPage();
    return refused;
}

void CSessionSelector::OnJoinSessions()
{
    std::vector<LogPtr> logs;
    for (int l = 0; m_doc && l < m_doc->GetLogCount(); ++l)
        logs.push_back(m_doc->GetLog(l));
    const JoinSessions::Result result = JoinSessions::Join(logs);
    for (const QString& message : result.messages)
        Prompt::current().information(message, QStringLiteral("Trelvix"));
    if (!result.joined)
        return;
    // The joined session belongs to its graph window's document, not to the selector document.
    if (SessionHost* host = SessionHost::current())
        host->OpenSessionWindow(result.joined);
    if (m_host)
        m_host->ShowGraphPage();
}

void CSessionSelector::OnClearSessionList()
{
    if (m_host)
        m_host->CloseAllWindows();
    m_list->DeleteAllItems();
    m_rowObjects.clear();
    m_childCounts.clear();
    while (m_doc && m_doc->GetLogCount() > 0)
        m_doc->RemoveLog(m_doc->GetLog(0)); // stores the sessions before the log goes
    // An empty list has nothing to display or join.
    UpdateButtonsAndLogMarks();
}

void CSessionSelector::OnOpenButton()
{
    QMetaObject::invokeMethod(
        this, [this] { emit fileOpenRequested(); }, Qt::QueuedConnection);
}

// ---- Marks

void CSessionSelector::OnMarkChanged(int row, int value)
{
    if (row < 0 || row >= int(m_rowObjects.size()))
        return;
    // A copy: closing a changed session's window asks whether to save it, and the box's event loop
    // can add rows (a log handed over by a second start, a download arriving), which moves or frees
    // the row objects.
    const RowObject object = m_rowObjects[std::size_t(row)];
    if (value == 4 || value == 5) {
        if (!object.log)
            return;
        for (int i = 1; i <= object.log->GetSessionCount(); ++i) {
            const SessionPtr s = object.log->GetSession(i);
            s->SetDocumentOpen(value == 4);
            if (value == 5 && s->GetOpenState() == 3)
                s->AutoSave();
        }
        OnActivateView(true);
    } else if (value == 1 || value == 2) {
        const SessionPtr s = object.session;
        if (!s)
            return;
        s->SetDocumentOpen(value == 2);
        if (s->GetOpenState() == 3) {
            s->AutoSave();
            if (s->IsOpen()) { // its window refused to close
                m_list->SetItemState(row, 2);
                UpdateButtonsAndLogMarks();
                return;
            }
        }
        if (value == 1) {
            for (int r = row - 1; r >= 0; --r) {
                const int state = m_list->GetItemState(r);
                if (state == 6)
                    break;
                if (state == 4 || state == 5) {
                    m_list->SetItemState(r, 4);
                    break;
                }
            }
        }
    }
    UpdateButtonsAndLogMarks();
}

void CSessionSelector::UpdateButtonsAndLogMarks()
{
    const bool wanted = anyWantedOpen();
    m_show->setEnabled(wanted);
    m_join->setEnabled(wanted);
    int ticked = 0;
    bool unticked = false;
    for (int row = m_list->GetItemCount() - 1; row >= 0; --row) {
        const int state = m_list->GetItemState(row);
        if (state == 2) {
            ++ticked;
        } else if (state == 1) {
            unticked = true;
        } else if (state == 4 || state == 5) {
            if (ticked == 0)
                m_list->SetItemState(row, 4);
            if (!unticked)
                m_list->SetItemState(row, 5);
            ticked = 0;
            unticked = false;
        }
    }
}

void CSessionSelector::OnListClick()
{
    m_list->ToggleSelectedMarks();
    // The marks' messages are queued; the sessions they move to state 3 are acted on once they ran.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (int l = 0; m_doc && l < m_doc->GetLogCount(); ++l) {
                const LogPtr log = m_doc->GetLog(l);
                for (int i = 1; i <= log->GetSessionCount(); ++i) {
                    if (log->GetSession(i)->GetOpenState() == 3)
                        log->GetSession(i)->AutoSave();
                }
            }
        },
        Qt::QueuedConnection);
}

void CSessionSelector::OnListDoubleClick()
{
    if (m_list->GetHitFlags() == kHitLabel)
        OnShowSession();
}

void CSessionSelector::OnExpandRow(int row, int bits)
{
    if (row < 0 || row >= int(m_rowObjects.size()))
        return;
    const RowObject& object = m_rowObjects[std::size_t(row)];
    if (bits == 0x4000 || bits == 0x5000) {
        if (!object.log)
            return;
        const LogPtr log = object.log;
        InsertSessionRows(row, log);
        m_childCounts[std::size_t(row)] = std::uint32_t(log->GetSessionCount());
        OnActivateView(true);
    } else {
        if (!object.session)
            return;
        const SessionPtr s = object.session;
        InsertGasRows(row, s);
        m_childCounts[std::size_t(row)] = std::uint32_t(s->GetGasCount());
    }
}

void CSessionSelector::OnCollapseRow(int row)
{
    m_list->SetRedraw(false);
    RemoveChildRows(row);
    m_list->SetRedraw(true);
}
