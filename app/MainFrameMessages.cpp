// The main frame's registered messages, the hand-over of a second start, dropped files and closing.
#include "app/MainFrame.h"

#include <optional>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/AppCommands.h"
#include "app/MainFrameRules.h"
#include "app/ServiceIni.h"
#include "app/TrayMode.h"
#include "app/TrelvixApp.h"
#include "comms/CommsBase.h"
#include "comms/CommsMsgDlg.h"
#include "comms/link/CommsThread.h"
#include "comms/link/CommsThreadBt.h"
#include "controls/SCDlg.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "service/production/LinearRules.h"
#include "tables/AppMessages.h"
#include "tables/NameTables.h"
#include "tables/Translation.h"

namespace {

constexpr unsigned kIconDone = 368;

} // namespace

void CMainFrame::customEvent(QEvent* event)
{
    if (!dispatchRegistered(event))
        QMainWindow::customEvent(event);
}

LPARAM_T CMainFrame::onRegisteredMessage(const RegisteredMessage& message)
{
    const std::uint32_t id = message.id;
    if (id == msg::CommsFinished) {
        onCommsFinished();
        return 1;
    }
    if (id == msg::CommsFailed) {
        onCommsFailed();
        return 1;
    }
    if (id == msg::QuorelConnected) {
        m_unitConnected = 1;
        m_tray->OnQuorelConnected();
        return 1;
    }
    if (id == msg::QuorelInRange) {
        m_inRange = 1;
        return 1;
    }
    if (id == msg::QuorelNoComms) {
        m_inRange = 0;
        m_unitConnected = 0;
        // The link itself is down (a port that went away mid-transfer ends here): no unit, and no
        // transfer for a progress balloon to follow.
        m_tray->OnUnitDisconnected();
        return 1;
    }
    if (id == msg::QuorelListening) {
        if (IsTrayMode()) {
            // After a disconnect in tray mode the link object is built afresh.
            if (m_disconnecting)
                CreateComms(frame::TrayRebuildKind(m_linkKind));
            m_tray->OnUnitDisconnected();
        }
        m_unitConnected = 0;
        m_disconnecting = 0;
        return 1;
    }
    if (id == msg::QuorelDisconnecting) {
        m_tray->OnUnitDisconnected();
        m_disconnecting = 1;
        m_unitConnected = 0;
        return 1;
    }
    if (id == msg::TrayMenuOption)
        return m_tray->OnTrayMenuOption(message.wParam);
    if (id == msg::OpenFile)
        return 1; // the hand-over arrives through the single-instance channel; nothing to free here
    if (id == msg::TypeAFound) {
        CreateComms(1);
        return 0;
    }
    if (id == msg::RestartApp) {
        if (auto* app = CTrelvixApp::theApp())
            app->SetRestart(true);
        Profile::WriteInt(QStringLiteral("Miscellaneous"), QStringLiteral("Miscellaneous Restart"), 1);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return 1;
    }
    return 0; // "Check New Device", "Close Comms", "Reset New Device" and the rest
}

void CMainFrame::onCommsFinished()
{
    switch (m_commsOperation) {
    case OP_CLEAR_LOG:
        SCDlg(TranslateText(QStringLiteral("Clear Log Successful")), QString(), 0, kIconDone, this);
        break;
    case OP_LOG_SIZE_5300: {
        const auto size = frame::LogSizeFromReply(*m_sizeReply);
        if (size && *size == 0) {
            Prompt::current().stop(TranslateText(QStringLiteral("Log Too Small")));
            break;
        }
        auto* app = CTrelvixApp::theApp();
        if (app && !app->DownloadLog(0))
            refused();
        break;
    }
    case OP_DISPATCH_QUERY: {
        // An empty reply names no sensor: nothing is written.
        if (m_queryReply->isEmpty() || !m_comms)
            break;
        const int range = GetFamilySensorRange(std::uint8_t(m_queryReply->at(0)), 1);
        const QString key = frame::DispatchKey(range);
        // The entry's key name is its label; the writes after it are what the unit is sent.
        const std::optional<QByteArray> writes =
            linear::FlatLinearCommand(CTrelvixApp::GetServiceIniValue(key), key);
        if (!writes) {
            Prompt::current().warning(
                TranslateText(QStringLiteral("The dispatch settings (\"%1\") are missing from the service "
                                             "settings or are not a list of parameter writes. Nothing was "
                                             "sent to the instrument.\n\nThe service settings file %2 must "
                                             "hold this entry: have the site's file put there, then dispatch "
                                             "the unit again."))
                    .arg(key, QDir::toNativeSeparators(service::SettingsFilePath())),
                QStringLiteral("Trelvix"));
            break;
        }
        m_commandText = *writes;
        m_commsOperation = OP_DISPATCH_WRITE;
        if (!m_comms->WriteCommand(this, m_commandText))
            refused();
        break;
    }
    case OP_DISPATCH_WRITE:
        if (m_dialogs.testReport)
            m_dialogs.testReport(true); // CSV at once after the dispatch write's report
        break;
    default:
        break;
    }
}

void CMainFrame::onCommsFailed()
{
    if (m_commsOperation == OP_CLEAR_LOG)
        Prompt::current().stop(
            TranslateText(QStringLiteral("Clear Log Failed due to a communications error")),
            QStringLiteral("Trelvix"));
    else if (m_commsOperation == OP_SET_CLOCK)
        Prompt::current().stop(TranslateText(QStringLiteral("***Error*** Time Not Set")),
                               QStringLiteral("Trelvix"));
}

void CMainFrame::refused()
{
    Prompt::current().warning(TranslateText(QStringLiteral("The command was not carried out.")),
                              QStringLiteral("Trelvix"));
}

// ---- Hand-over and drops.

void CMainFrame::OnCopyData(const QString& path)
{
    if (auto* app = CTrelvixApp::theApp())
        app->OpenFileByType(path);
}

void CMainFrame::BringForward()
{
    showMaximized();
    raise();
    activateWindow();
}

void CMainFrame::OnDropFiles(const QStringList& paths)
{
    activateWindow();
    auto* app = CTrelvixApp::theApp();
    for (const QString& path : paths) {
        if (app)
            app->OpenFileByType(path);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    }
    event->acceptProposedAction();
    OnDropFiles(paths);
}

// ---- Closing.

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // In tray mode the program does not end with its last window (balloons come and go while the
    // frame is hidden): the accepted close ends it.
    if (IsTrayMode())
        QCoreApplication::quit();
}

bool CMainFrame::OnClose()
{
    if (m_tray->HideOnClose()) {
        hide();
        return false;
    }

    // The parameter editor's unwritten changes, then every graph window's save question; a No or a
    // cancel keeps the program running. A restart asked for (a preference that needs one) is then not
    // made either: it would otherwise happen at whatever later exit, when the user no longer expects
    // the program to come back. The preference itself is kept for the next start.
    if (auto* app = CTrelvixApp::theApp()) {
        if (!app->MayEndWithConfigPage()) {
            app->SetRestart(false);
            m_tray->OnCloseAbandoned();
            return false;
        }
        for (QWidget* view : app->GraphViews()) {
            auto* hooks = dynamic_cast<GraphViewHooks*>(view);
            if (hooks && !hooks->SaveModified()) {
                app->SetRestart(false);
                m_tray->OnCloseAbandoned(); // the icon stays and the program goes on in the tray
                return false;
            }
        }
    }
    m_closing = 1;
    m_tray->OnCloseConfirmed(); // the tray icon goes only once the questions have passed

    const int deviceType = m_comms ? m_comms->GetDeviceType() : 0;
    if (deviceType != 4 && deviceType != 6 && deviceType != 7) {
        // The serial link is closed in an orderly way before the link object is rebuilt.
        if (m_comms && m_comms->IsUnitConnected())
            m_comms->Disconnect();
        CreateComms(0);
    }
    // The infrared link's worker stops now; the Bluetooth link's when its object is destroyed.
    if (deviceType == 7) {
        auto* link = dynamic_cast<CCommsThread*>(m_comms.get());
        if (link && !dynamic_cast<CCommsThreadBt*>(link))
            link->StopWorker();
    }

    CCommsMsgDlg wait(nullptr,
                      TranslateText(QStringLiteral("Enabling IrDA - Please Wait")) + QStringLiteral("..."),
                      QStringLiteral("Trelvix"), false);
    wait.show();
    wait.SetTexts(TranslateText(QStringLiteral("Restoring IrDA State - Please Wait")) + QStringLiteral("..."),
                  QStringLiteral("Trelvix"));
    wait.close();
    return true;
}
