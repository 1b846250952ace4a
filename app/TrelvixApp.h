#pragma once
// The application object: start-up (InitInstance), exit (ExitInstance), the service level, the
// application fonts, the table of present COM ports and the document templates with their hidden page
// frames.
//
// There is one object per process, made by main() (tests make their own); theApp() reaches it.
// Thread rule: user-interface thread, except HasServiceFeature, which any thread may call.

#include <array>
#include <functional>
#include <memory>

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QStringList>

#include <QMdiSubWindow>

#include "ComPortTable.h"
#include "MainFrame.h"
#include "docview/DocTemplate.h"

class SingleInstance;

class CTrelvixApp : public QApplication
{
    Q_OBJECT
public:
    // Starts a program with an argument list (no shell); false when it could not be started.
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;

    CTrelvixApp(int& argc, char** argv);
    ~CTrelvixApp() override;

    static CTrelvixApp* theApp();

    // True to run the event loop; false to end (a second start after its hand-over, or a failure).
    bool InitInstance();
    // Empties the temp folder, drops the templates, restarts the program when asked. Returns the exit
    // code. Call only after a successful InitInstance.
    int ExitInstance();

    // Start-up pieces other code and tests use.
    void SetPortEnumerator(PortEnumerator enumerator) { m_portEnumerator = std::move(enumerator); }
    void SetProcessStarter(ProcessStarter starter) { m_processStarter = std::move(starter); }
    // The running-copy lock and socket name; default SingleInstance::DefaultBaseName().
    void SetInstanceName(const QString& baseName) { m_instanceName = baseName; }

    QString GetInstallFolder() const { return m_installFolder; }
    QString GetInstalledVersion() const { return m_installedVersion; }
    bool IsConnectionLogOn() const { return m_connectionLogOn; }
    const ComPortTable& ComPortPresent() const { return m_comPortPresent; }
    bool IsComPortPresent(int number) const;

    void SetRestart(bool restart) { m_restart = restart; }
    bool IsRestartSet() const { return m_restart; }

    // Fonts 0..7 (the table of application fonts); GetLanguageFont is the one of the language.
    void CreateLanguageFonts();
    QFont GetAppFont(int index) const;
    QFont GetLanguageFont() const;
    void ApplyLanguageFont(QWidget* window) const;

    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    // Every parameter of the command line, in order (flags without their leading "-").
    const QStringList& CommandLineParams() const { return m_commandLine; }

    // Opens a file named on the command line or handed over: ".qrg", ".mlg", ".log" and ".qel"
    // (translated, case-sensitive) go to their documents; any other is refused with a message.
    bool OpenFileByType(const QString& path);

    // Service mode.
    static bool HasServiceFeature(int feature);
    static void SetServiceLevel(int level);
    static int GetServiceLevel();
    // Restores level 1 when "Service Mode"/"Service Mode Enabled" is 1.
    void RestoreServiceMode();
    // Checks a code entered in the password box and applies the outcome (message, level, title).
    void EnterServiceCode(const QString& code);
    static QString GetServiceIniValue(const QString& keyName);
    // The About box, modal.
    void OnAppAbout();

    // Templates and hidden page frames.
    CDocTemplate* SessionTemplate() const { return m_pSessionTemplate.get(); }
    QMdiSubWindow* StartFrame() const { return m_pStartFrame; }
    QMdiSubWindow* ServiceFrame() const { return m_pServiceFrame; }
    QMdiSubWindow* ConfigFrame() const { return m_pConfigFrame; }
    QMdiSubWindow* SessionSelectorFrame() const { return m_pSessionSelectorFrame; }
    CDocument* SessionSelectorDoc() const { return m_pSessionSelectorDoc; }

private:
    bool handOverToRunningCopy();
    void createTemplates();
    QMdiSubWindow* createHiddenFrame(CDocTemplate& tmpl, CDocument** docOut);
    void applyServiceOutcome(int level, const QString& message, unsigned icon);

    PortEnumerator m_portEnumerator;
    ProcessStarter m_processStarter;
    QString m_instanceName;
    std::unique_ptr<SingleInstance> m_instance;

    QString m_installFolder;
    QString m_installedVersion;
    bool m_connectionLogOn = false;
    bool m_restart = false;
    ComPortTable m_comPortPresent{};
    std::array<QFont, 8> m_fonts;
    QStringList m_commandLine;

    QPointer<CMainFrame> m_pMainFrame;
    std::unique_ptr<CDocTemplate> m_pSessionTemplate;
    std::unique_ptr<CDocTemplate> m_pStartTemplate;
    std::unique_ptr<CDocTemplate> m_pSessionSelectorTemplate;
    std::unique_ptr<CDocTemplate> m_pServiceTemplate;
    std::unique_ptr<CDocTemplate> m_pConfigTemplate;
    QPointer<QMdiSubWindow> m_pStartFrame;
    QPointer<QMdiSubWindow> m_pServiceFrame;
    QPointer<QMdiSubWindow> m_pConfigFrame;
    QPointer<QMdiSubWindow> m_pSessionSelectorFrame;
    QPointer<CDocument> m_pStartDoc;
    QPointer<CDocument> m_pSessionSelectorDoc;
    QPointer<CDocument> m_pServiceDoc;
};
