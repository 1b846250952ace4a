#include "app/ExportHosts.h"

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "export/GraphExportCommands.h"
#include "sessions/GuiFileChooser.h"

void AppExportHost::ApplyLanguageFont(QWidget* window)
{
    m_app.ApplyLanguageFont(window);
}

void AppExportHost::SetHelpTopic(int topic)
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetHelpTopic(topic);
}

bool AppExportHost::HasServiceFeature(int feature)
{
    return CTrelvixApp::HasServiceFeature(feature);
}

QWidget* AppExportHost::MainWindow()
{
    return m_app.GetMainFrame();
}

AppExportHosts::AppExportHosts(CTrelvixApp& app)
    : m_exportHost(app), m_graphExport(std::make_unique<GraphExportCommands>()),
      m_chooser(std::make_unique<GuiFileChooser>())
{
    ExportHost::install(&m_exportHost);
    GraphExportHost::install(m_graphExport.get());
    FileChooser::install(m_chooser.get());
}

AppExportHosts::~AppExportHosts()
{
    if (&ExportHost::current() == &m_exportHost)
        ExportHost::install(nullptr);
    if (GraphExportHost::current() == m_graphExport.get())
        GraphExportHost::install(nullptr);
    if (&FileChooser::current() == m_chooser.get())
        FileChooser::install(nullptr);
}
