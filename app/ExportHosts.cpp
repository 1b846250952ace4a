#include "app/ExportHosts.h"

#include "app/MainFrame.h"
#include "app/TrelvixApp.h"
#include "export/ChartModuleApi.h"
#include "graph/GraphExportHost.h"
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
    : m_exportHost(app), m_chooser(std::make_unique<GuiFileChooser>())
{
    FileChooser::install(m_chooser.get());
}

void AppExportHosts::Connect(const ChartModuleApi& charts)
{
    m_charts = &charts;
    m_graphExport.reset(charts.newGraphExportCommands());
    charts.installExportHost(&m_exportHost);
    charts.installGraphExportHost(m_graphExport.get());
}

AppExportHosts::~AppExportHosts()
{
    if (m_charts && m_charts->currentExportHost() == &m_exportHost)
        m_charts->installExportHost(nullptr);
    if (m_charts && m_charts->currentGraphExportHost() == m_graphExport.get())
        m_charts->installGraphExportHost(nullptr);
    if (&FileChooser::current() == m_chooser.get())
        FileChooser::install(nullptr);
}
