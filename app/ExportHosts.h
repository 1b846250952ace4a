#pragma once
// The shell's side of what the export layer asks of it (ExportHost: the language font, the help
// topic, service features, the main window), the graph window's export commands
// (GraphExportCommands) and the program's file and folder choosers (GuiFileChooser). One object
// installs all three while it lives (the first two once the chart module is loaded); the application makes it
// in InitInstance and drops it at exit. Thread rule: user-interface thread only.

#include <memory>

#include "export/ExportHost.h"

class CTrelvixApp;
class GraphExportHost;
struct ChartModuleApi;
class GuiFileChooser;

class AppExportHost final : public ExportHost
{
public:
    explicit AppExportHost(CTrelvixApp& app) : m_app(app) {}

    void ApplyLanguageFont(QWidget* window) override;
    void SetHelpTopic(int topic) override;
    bool HasServiceFeature(int feature) override;
    QWidget* MainWindow() override;

private:
    CTrelvixApp& m_app;
};

class AppExportHosts
{
public:
    explicit AppExportHosts(CTrelvixApp& app);
    ~AppExportHosts();
    AppExportHosts(const AppExportHosts&) = delete;
    AppExportHosts& operator=(const AppExportHosts&) = delete;

    // The export host and the graph window's export commands go into the chart module's code once it
    // is loaded (the file chooser is installed from the start).
    void Connect(const ChartModuleApi& charts);

private:
    AppExportHost m_exportHost;
    const ChartModuleApi* m_charts = nullptr;
    std::unique_ptr<GraphExportHost> m_graphExport;
    std::unique_ptr<GuiFileChooser> m_chooser;
};
