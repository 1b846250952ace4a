#include "app/TrelvixApp.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStyleFactory>

#include "app/AboutDlg.h"
#include "app/AppConfigHost.h"
#include "app/AppHosts.h"
#include "app/AppLinearisationHost.h"
#include "app/AppSelectorHost.h"
#include "app/AppServiceHost.h"
#include "app/CommandLineExt.h"
#include "app/ExportHosts.h"
#include "app/GraphHosts.h"
#include "app/GuiPrompt.h"
#include "app/MainFrame.h"
#include "app/ServiceIni.h"
#include "app/ServiceMode.h"
#include "app/SessionTemplate.h"
#include "app/SingleInstance.h"
#include "app/StartTemplate.h"
#include "app/StartupSwitches.h"
#include "app/TestReportRunner.h"
#include "comms/CommsBase.h"
#include "comms/serial/QuorelComms.h"
#include "comms/serial/RawDownloadSink.h"
#include "controls/AfterFirstPaint.h"
#include "controls/LanguageFont.h"
#include "controls/ProgramIcon.h"
#include "controls/ProgramStyle.h"
#include "controls/ResourceIcon.h"
#include "controls/SCDlg.h"
#include "data/logs/LogWorkers.h"
#include "docview/DocTemplate.h"
#include "export/ChartModuleApi.h"
#include "params/ConfigTemplate.h"
#include "params/SetTime.h"
#include "params/backup/ConfigBackupService.h"
#include "params/telemetry/TelemetrySettingsService.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "service/ServiceTemplate.h"
#include "service/production/LowLinearPrepare.h"
#include "service/report/K7TestReportService.h"
#include "sessions/ChartModule.h"
#include "sessions/OpenSession.h"
#include "sessions/SessionSelectorDoc.h"
#include "sessions/SessionSelectorTemplate.h"
#include "sessions/TelemetryFilesService.h"
#include "tables/Translation.h"

namespace {

CTrelvixApp* g_app = nullptr;

// Resource ids and document strings of the five templates.
constexpr int kSessionResource = 215;
constexpr int kPageResource = 128;
constexpr int kProgramIcon = 128; // the program's icon resource
const char* const kSessionDocString =
    "Unnamed Session\nTrelvix\nTrelvix\nTrelvix Files (*.log)\n.log\nTrelvix.Document\nTrelvix Document";

constexpr int kFaceNameLimit = 31; // characters kept of a face name

QFont makeFont(const QString& face, int pixelHeight)
{
    QFont f(face.left(kFaceNameLimit));
    f.setPixelSize(qMax(1, pixelHeight));
    f.setWeight(QFont::Normal);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// The serial downloads are kept by the session selector's document. The selector is built the first
// time it is needed: a download that comes before anything else asked for it builds it, so that
// nothing downloaded is dropped for want of a document.
class SelectorDownloadSink final : public RawDownloadSink
{
public:
    void SaveRawDownload(const boost::shared_ptr<QByteArray>& data, int unused,
                         std::uint8_t deviceCode) override
    {
        selector().SaveRawDownload(data, unused, deviceCode);
    }
    QString GetLogName() override { return selector().GetLogName(); }
    QString GetLogPath() override { return selector().GetLogPath(); }

private:
    static RawDownloadSink& selector()
    {
        if (CTrelvixApp* app = CTrelvixApp::theApp())
            app->SessionSelectorDoc(); // builds the page and its document when not built yet
        return CSessionSelectorDoc::DownloadSink();
    }
};

// Every serial comms object the main frame builds (the first one too, made before the selector
// exists) saves its downloads through the session selector document.
CMainFrame::CommsFactory withRawDownloadSink(CMainFrame::CommsFactory factory)
{
    static SelectorDownloadSink sink;
    if (!factory)
        factory = &CMainFrame::DefaultCommsFactory;
    return [factory](int kind) {
        boost::shared_ptr<CCommsBase> comms = factory(kind);
        if (auto* serial = dynamic_cast<CQuorelComms*>(comms.get()))
            serial->SetRawDownloadSink(&sink);
        return comms;
    };
}

} // namespace

CTrelvixApp::CTrelvixApp(int& argc, char** argv) : QApplication(argc, argv)
{
    g_app = this;
    setOrganizationName(QString::fromLatin1(Profile::kOrganisation));
    setApplicationName(QString::fromLatin1(Profile::kApplication));
    // The program's own icon on every window (the main frame, MDI children, dialogs) in place of the
    // toolkit's; the theme's pictures for the standard actions.
    SetUpIconTheme();
    // The toolkit's style, with the tool bars' extension arrows read when one is first drawn.
    setStyle(new ProgramStyle(QStyleFactory::create(style()->name())));
    // Its sizes for the window system drawn ahead on a worker while the main window is built.
    setWindowIcon(ResourceIconThemeName(kProgramIcon).isEmpty() ? ProgramIcon(ResourceIconPath(kProgramIcon))
                                                                : ResourceIcon(kProgramIcon));
    m_portEnumerator = SystemSerialPorts;
    m_processStarter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    SCDlg::SetLanguageFontHook([this](QWidget* w) { ApplyLanguageFont(w); });
    SetLanguageFontApplier([this](QWidget* w) { ApplyLanguageFont(w); });
}

CTrelvixApp::~CTrelvixApp()
{
    // Log workers still running are stopped and joined while the application object is whole.
    LogWorkers::StopAll(LogWorkers::ExitWait);
    SCDlg::SetLanguageFontHook({});
    delete m_pMainFrame.data();
    removeHosts();
    if (g_app == this)
        g_app = nullptr;
}

void CTrelvixApp::removeHosts()
{
    WhenChartModuleLoaded(nullptr);
    if (m_charts && m_graphHost && m_charts->currentGraphHost() == m_graphHost.get())
        m_charts->installGraphHost(nullptr);
    if (m_sessionHost && SessionHost::current() == m_sessionHost.get())
        SessionHost::install(nullptr);
    m_exportHosts.reset();
}

CTrelvixApp* CTrelvixApp::theApp()
{
    return g_app;
}

const ComPortTable& CTrelvixApp::ComPortPresent() const
{
    scanComPorts();
    return m_comPortPresent;
}

bool CTrelvixApp::IsComPortPresent(int number) const
{
    return number >= 0 && number < kComPortCount && ComPortPresent()[std::size_t(number)] == 1;
}

void CTrelvixApp::scanComPorts() const
{
    if (m_comPortsScanned)
        return;
    m_comPortsScanned = true;
    m_comPortPresent = BuildComPortTable(m_portEnumerator ? m_portEnumerator() : QList<SerialPortEntry>());
}

bool CTrelvixApp::InitInstance()
{
    // What the start writes to the profile (a first start's defaults, the one-shot switches) is held
    // in memory and written in one go once the main window has been painted (or at an earlier end),
    // so that the disk is not waited on before the window shows.
    Profile::HoldWrites();
    // One-shot profile switches.
    resetCommandState();
    m_connectionLogOn = TakeConnectionLogSwitch();
    m_connectionLog = ConnectionLog(m_connectionLogOn);
    ApplyGraphRegistryVersion();

    // Single instance: a second start hands over its first file and ends.
    m_instance = std::make_unique<SingleInstance>(m_instanceName.isEmpty() ? SingleInstance::DefaultBaseName()
                                                                           : m_instanceName);
    if (!m_instance->Claim())
        return handOverToRunningCopy();

    // Install folder and version. A missing folder is reported and start-up goes on.
    m_installFolder = Paths::InstallFolder();
    m_installedVersion = Paths::Version();
    if (!QFileInfo(m_installFolder).isDir())
        Prompt::current().information(
            QStringLiteral("Cannot find Trelvix directory -- Please Reinstall Trelvix"));

    CreateLanguageFonts();
    LoadNameTables(m_installFolder);
    // The C run-time locale stays "C": numbers in files and on the wire are read and written in it.

    // The session windows and sessions reach the shell through their hosts.
    m_graphHost = std::make_unique<AppGraphHost>(*this);
    m_sessionHost = std::make_unique<AppSessionHost>(*this);
    SessionHost::install(m_sessionHost.get());
    // The FTP browser's online parameters and backups.
    static TelemetrySettingsService telemetrySettings([this](QWidget* w) { ApplyLanguageFont(w); });
    TelemetrySettingsHost::Install(&telemetrySettings);
    static TelemetryFilesService telemetryFiles; // the link's telemetry log hand-off
    static ConfigBackupService configBackups;
    TelemetryFilesHost::Install(&telemetryFiles);
    ConfigBackupHost::Install(&configBackups);
    static K7TestReportService k7TestReports; // the Corvelle manufacturing page's test report
    K7TestReportHost::Install(&k7TestReports);
    m_exportHosts = std::make_unique<AppExportHosts>(*this);
    // The session windows' code is in the chart module, loaded when the first one is wanted.
    WhenChartModuleLoaded([this](const ChartModuleApi& charts) {
        m_charts = &charts;
        charts.installGraphHost(m_graphHost.get());
        m_exportHosts->Connect(charts);
    });
    createTemplates();

    m_pMainFrame = new CMainFrame(nullptr, withRawDownloadSink(m_commsFactory), m_trayCheck);
    {
        CMainFrame::Dialogs dialogs;
        auto setTimeHost = std::make_shared<AppSetTimeHost>(*this);
        dialogs.setTime = [setTimeHost](QWidget* parent) {
            CSetTime dialog(*setTimeHost, parent);
            dialog.exec();
        };
        dialogs.testReport = [this](bool autoCsv) { TestReportRunner::RunConnected(*this, autoCsv); };
        dialogs.graphSelect = [this](const QString& titles) {
            const ChartModuleApi* charts = ChartModule();
            return charts ? charts->runGraphSelect(m_pMainFrame, titles) : -1;
        };
        m_pMainFrame->SetDialogs(std::move(dialogs));
    }
    // Command 32967: the low-range linearisation's preparation of the connected unit.
    SetLowLinearPrepare([this] {
        AppLinearisationHost host(*this);
        CLowLinearPrepare dialog(host.Comms(), &CTrelvixApp::GetServiceIniValue, m_pMainFrame);
        dialog.SetSettingsFilePath(service::SettingsFilePath());
        dialog.exec();
    });
    if (auto* gui = dynamic_cast<GuiPrompt*>(&Prompt::current()))
        gui->setParent(m_pMainFrame);
    connect(m_instance.get(), &SingleInstance::fileHandedOver, m_pMainFrame.data(), &CMainFrame::OnCopyData);
    connect(m_instance.get(), &SingleInstance::bringForwardRequested, m_pMainFrame.data(),
            &CMainFrame::BringForward);
    m_instance->Listen();

    CCommandLineExt cmdInfo;
    cmdInfo.ParseCommandLine(m_arguments.isEmpty() ? arguments() : m_arguments);
    m_commandLine = cmdInfo.Params();

    // The framework's new-file command: one new, untitled document. It is given no window (an empty
    // window would lie in front of the first session opened and draw an empty chart at start-up) and
    // no session code (the chart module is loaded when a session is first opened); it gives way to
    // the first document opened.
    QMdiArea* area = m_pMainFrame->MdiArea();
    delete m_startupDoc.data();
    m_startupDoc = new CDocument;
    m_startupDoc->SetTitle(m_pSessionTemplate->GetDocString(0));
    m_startupDoc->setParent(this);

    CDocument* startDoc = nullptr;
    m_pStartFrame = createHiddenFrame(*m_pStartTemplate, &startDoc);
    // The session selector, the parameter editor and the service page are not shown at start: each
    // is built when first needed.
    m_pagesOpen = true;
    m_pStartDoc = startDoc;
    // The page views listen to every comms object the frame builds (a page built later joins then);
    // then comms go on, with auto-connect as set.
    m_pMainFrame->SetPageListeners({m_pStartFrame ? m_pStartFrame->widget() : nullptr});
    if (CCommsBase* comms = m_pMainFrame->m_comms.get()) {
        comms->EnableComms(true);
        comms->SetAutoConnect(
            Profile::GetInt(QStringLiteral("Communications"), QStringLiteral("Auto Connect"), 1) == 1);
    }

    m_pMainFrame->MarkPageVisited(0);
    m_pMainFrame->showMaximized();

    for (const QString& param : m_commandLine)
        OpenFileByType(param);

    // A session opened from the command line stays in front; otherwise the start page shows.
    if (GraphDocumentCount() == 0)
        OnStartPage();
    m_pMainFrame->showMaximized();
    // Tray mode: the program starts in the tray. The frame has put its icon there (a desktop with no
    // tray turned tray mode off with a message), and the icon's "Open Trelvix" brings the window back.
    if (m_pMainFrame->IsTrayMode())
        m_pMainFrame->hide();

    ResetRestartSwitch();
    // The system's port list (tens of milliseconds) is not needed to draw the start page.
    m_comPortsScanned = false;
    AfterFirstPaint(m_pMainFrame, this, [this] { scanComPorts(); });
    // A window started in the tray is not painted: its writes go at the event loop's first pass.
    AfterFirstPaint(m_pMainFrame->isVisible() ? m_pMainFrame.data() : nullptr, this,
                    [] { Profile::WriteHeld(); });
    RestoreServiceMode();
    area->viewport()->update(0, 0, 300, 300);
    return true;
}

bool CTrelvixApp::handOverToRunningCopy()
{
    QString file = CCommandLineExt::FirstFileName(arguments());
    // The running copy has its own working folder: hand over a full path.
    if (!file.isEmpty())
        file = QFileInfo(file).absoluteFilePath();
    SingleInstance::HandOver(m_instance->ServerName(), file);
    m_instance.reset();
    Profile::WriteHeld();
    return false;
}

int CTrelvixApp::ExitInstance()
{
    // The log workers first: a worker's question gets the silent answer from here on, and nothing
    // it posts reaches the windows that go below.
    LogWorkers::StopAll(LogWorkers::ExitWait);
    m_pagesOpen = false;
    Profile::WriteHeld(); // an end before the first paint
    CleanTempFolder(Paths::TempFolder());
    // The QR3 copies kept for the mail program while the program ran.
    const QString qr3 = COpenSession::Qr3MailFolder();
    CleanTempFolder(qr3);
    QDir().rmdir(qr3);
    resetCommandState(); // the kept sessions go before their windows and frames
    delete m_startupDoc.data();

    delete m_pMainFrame.data();
    removeHosts();
    m_pStartTemplate.reset();
    m_pSessionSelectorTemplate.reset();
    m_pConfigTemplate.reset();
    m_pServiceTemplate.reset();
    m_pSessionTemplate.reset();
    m_instance.reset();

    if (m_restart && m_processStarter)
        m_processStarter(applicationFilePath(), {});
    return 0;
}

void CTrelvixApp::createTemplates()
{
    m_pSessionTemplate = MakeSessionTemplate(kSessionResource, QString::fromLatin1(kSessionDocString));
    if (!m_startHost)
        m_startHost = std::make_unique<AppStartPageHost>(*this);
    m_pStartTemplate = MakeStartTemplate(m_startHost.get());
    if (!m_selectorHost)
        m_selectorHost = std::make_unique<AppSelectorHost>(*this);
    m_pSessionSelectorTemplate = MakeSessionSelectorTemplate(m_selectorHost.get());
    if (!m_serviceHost)
        m_serviceHost = std::make_unique<AppServiceHost>(*this);
    m_pServiceTemplate = MakeServiceTemplate(m_serviceHost.get());
    if (!m_configHost)
        m_configHost = std::make_unique<AppConfigHost>(*this);
    m_pConfigTemplate = MakeConfigTemplate(m_configHost.get());
}

QMdiSubWindow* CTrelvixApp::SessionSelectorFrame() const
{
    makeSessionSelector();
    return m_pSessionSelectorFrame;
}

CDocument* CTrelvixApp::SessionSelectorDoc() const
{
    makeSessionSelector();
    return m_pSessionSelectorDoc;
}

void CTrelvixApp::makeSessionSelector() const
{
    if (m_pSessionSelectorFrame || !m_pagesOpen || !m_pSessionSelectorTemplate || !m_pMainFrame)
        return;
    CDocument* doc = nullptr;
    m_pSessionSelectorFrame = createHiddenFrame(*m_pSessionSelectorTemplate, &doc);
    m_pSessionSelectorDoc = doc;
}

QMdiSubWindow* CTrelvixApp::ConfigFrame() const
{
    makeListeningPage(m_pConfigFrame, m_pConfigTemplate.get(), nullptr);
    return m_pConfigFrame;
}

QMdiSubWindow* CTrelvixApp::ServiceFrame() const
{
    makeListeningPage(m_pServiceFrame, m_pServiceTemplate.get(), &m_pServiceDoc);
    return m_pServiceFrame;
}

QObject* CTrelvixApp::BuiltServicePageView() const
{
    return m_pServiceFrame ? m_pServiceFrame->widget() : nullptr;
}

void CTrelvixApp::makeListeningPage(QPointer<QMdiSubWindow>& frame, CDocTemplate* tmpl,
                                    QPointer<CDocument>* doc) const
{
    if (frame || !m_pagesOpen || !tmpl || !m_pMainFrame)
        return;
    CDocument* built = nullptr;
    frame = createHiddenFrame(*tmpl, &built);
    if (doc)
        *doc = built;
    if (frame)
        m_pMainFrame->AddPageListener(frame->widget());
}

QMdiSubWindow* CTrelvixApp::createHiddenFrame(CDocTemplate& tmpl, CDocument** docOut) const
{
    CDocument* doc = tmpl.CreateNewDocument();
    if (!doc || !doc->OnNewDocument()) {
        delete doc;
        return nullptr;
    }
    QMdiSubWindow* frame = tmpl.CreateNewFrame(doc, m_pMainFrame->MdiArea());
    if (!frame) {
        delete doc;
        return nullptr;
    }
    // Page frames are hidden, never closed, while the program runs. A page built while the main window
    // is on screen is not shown for its first update: it would come in front and be activated, and the
    // window in front before it activated again when it is hidden.
    frame->setAttribute(Qt::WA_DeleteOnClose, false);
    tmpl.InitialUpdateFrame(frame, doc, !m_pMainFrame->isVisible());
    frame->hide();
    if (docOut)
        *docOut = doc;
    return frame;
}

void CTrelvixApp::CreateLanguageFonts()
{
    const QString section = QStringLiteral("Miscellaneous");
    const int size = Profile::GetInt(section, QStringLiteral("Main Program Font Size"), 14);
    const QString face0 = Profile::GetString(section, QStringLiteral("Main Program Font"),
                                             QStringLiteral("MicroSoft Sans Serif"));
    m_fonts[0] = makeFont(face0, size);
    m_fonts[2] = makeFont(face0, size - 1);
    const QString face1 =
        Profile::GetString(section, QStringLiteral("Main Program Font"), QStringLiteral("MS Sans Serif"));
    m_fonts[1] = makeFont(face1, size);
    m_fonts[3] = makeFont(face1, size - 1);
    m_fonts[4] = makeFont(QStringLiteral("Noto Sans CJK JP"), 12); // Japanese
    m_fonts[5] = makeFont(QStringLiteral("Noto Sans CJK JP"), 11);
    m_fonts[6] = makeFont(QStringLiteral("SimSun"), 12); // Chinese
    m_fonts[7] = makeFont(QStringLiteral("Gulim"), 12);  // Korean
}

QFont CTrelvixApp::GetAppFont(int index) const
{
    return index >= 0 && index < int(m_fonts.size()) ? m_fonts[std::size_t(index)] : m_fonts[0];
}

QFont CTrelvixApp::GetLanguageFont() const
{
    return GetAppFont(GetLanguageFontIndex());
}

void CTrelvixApp::ApplyLanguageFont(QWidget* window) const
{
    // Font 0, the program font at the size the user chose, in every language: the language fonts
    // (the East Asian ones at a fixed 12 pixels) are for the old consumer system family, which this
    // desktop never is; the glyphs of a language come from the system's fonts for it.
    if (window)
        window->setFont(GetAppFont(0));
}

bool CTrelvixApp::HasServiceFeature(int feature)
{
    return service::LevelHasFeature(service::Level(), feature);
}

void CTrelvixApp::SetServiceLevel(int level)
{
    service::SetLevel(level);
}

int CTrelvixApp::GetServiceLevel()
{
    return service::Level();
}

QString CTrelvixApp::GetServiceIniValue(const QString& keyName)
{
    return service::GetServiceIniValue(keyName);
}

void CTrelvixApp::RestoreServiceMode()
{
    if (!service::StoredLevelOneFlag())
        return;
    applyServiceOutcome(1, QStringLiteral("--- Service Mode Enabled ---"), service::kIconServiceEnabled);
}

void CTrelvixApp::EnterServiceCode(const QString& code)
{
    const service::CodeOutcome outcome = service::EnterCode(code);
    applyServiceOutcome(outcome.level, outcome.message, outcome.icon);
}

void CTrelvixApp::applyServiceOutcome(int level, const QString& message, unsigned icon)
{
    SCDlg box(message, QString(), 0, icon);
    if (level == 0)
        return;
    SetServiceLevel(level);
    if (!m_pMainFrame)
        return;
    m_pMainFrame->OnUpdateFrameTitle();
    if (level == 1)
        m_pMainFrame->MarkPageVisited(1);
    // The toolbar shown is reloaded so that its service variant, with the Service Tool button, appears
    // at once, after a code typed in the About box as after a stored service mode at start.
    m_pMainFrame->LoadMainToolBar(m_pMainFrame->GetToolBarId());
}

void CTrelvixApp::OnAppAbout()
{
    CAboutDlg about(m_pMainFrame);
    about.exec();
    // The title keeps the service level's own text, a regional suffix included.
    if (m_pMainFrame)
        m_pMainFrame->OnUpdateFrameTitle();
}
