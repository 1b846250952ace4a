#pragma once
// What the export, printing and information code asks of the application shell. The shell
// implements it and installs it at start-up; tests install a fake. With nothing installed the
// requests are dropped and the queries answer their neutral value (no feature granted, no window).
// Thread rule: user-interface thread only.

class QWidget;

class ExportHost
{
public:
    virtual ~ExportHost() = default;

    // The program's user-interface font for the language, given to every child of `window`.
    virtual void ApplyLanguageFont(QWidget* window) {}
    // The help topic the help key opens while the window is active (21: session information).
    virtual void SetHelpTopic(int topic) {}
    // Whether the service level grants `feature`.
    virtual bool HasServiceFeature(int feature) { return false; }
    // The application's main window, disabled while a print job runs; null when there is none.
    virtual QWidget* MainWindow() { return nullptr; }

    static ExportHost& current();
    // Installs `host` (not owned; null restores the neutral one). Returns the previous one.
    static ExportHost* install(ExportHost* host);
};
