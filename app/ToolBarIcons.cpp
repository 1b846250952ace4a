#include "app/ToolBarIcons.h"

#include <map>

#include "controls/ResourceIcon.h"
#include "docview/CommandIds.h"

QString ToolBarIconThemeName(int command)
{
    static const std::map<int, const char*> names = {
        {cmd::ID_NEW_GRAPH, "document-new"},
        {cmd::ID_FILE_NEW, "document-new"},
        {cmd::ID_FILE_OPEN, "document-open"},
        {cmd::ID_FILE_SAVE, "document-save"},
        {cmd::ID_BACK, "go-previous"},
        {cmd::ID_FORWARD, "go-next"},
        {cmd::ID_START_PAGE, "go-home"},
        {cmd::ID_SESSION_SELECTOR, "view-list-details"},
        {cmd::ID_GRAPH_PAGE, "office-chart-line"},
        {cmd::ID_EMAIL_SESSION, "mail-message-new"},
        {cmd::ID_PRINT_GRAPH, "document-print"},
        {cmd::ID_VIEW_OVERLAY, "office-chart-line"},
        {cmd::ID_VIEW_SEPARATE, "view-split-top-bottom"},
        {cmd::ID_VIEW_TABULATED, "x-office-spreadsheet"},
        {cmd::ID_ZOOM_HV, "zoom-select"},
        {cmd::ID_ZOOM_H, "zoom-select-x"},
        {cmd::ID_INSERT_LABEL, "tag"},
        {cmd::ID_SESSION_INFO, "documentinfo"},
        {cmd::ID_SERVICE_TOOL, "tools"},
        {cmd::ID_TEST_REPORT, "view-statistics"},
        {cmd::ID_DISPATCH, "document-send"},
        {cmd::ID_SERVICE_RESET, "kt-restore-defaults"},
        {cmd::ID_SHOW_NATA_REPORT, "document-print-preview"},
        {cmd::ID_INSERT_SERIAL_NUMBER, "insert-text"},
        {cmd::ID_TOGGLE_HIDDEN_CHANNELS, "view-hidden"},
        {cmd::ID_REGION_SELECTOR, "edit-select"},
    };
    const auto it = names.find(command);
    return it != names.end() ? QString::fromLatin1(it->second) : QString();
}

QIcon ToolBarIcon(int command)
{
    return CommandIcon(command, ToolBarIconThemeName(command));
}
