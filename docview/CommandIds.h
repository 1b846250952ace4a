#pragma once
// The numeric command ids of the menus, toolbars and accelerators. The command-routing interface that
// views, documents and frames implement to take a command before the main frame does (CommandTarget)
// is the doc/view layer's (docview/DocumentHooks.h).
//
// Routing: the active view first, then its document, then its MDI child frame, then the main frame,
// then the application object. Each QAction of the main frame carries its id (QAction::data()).

#include <QString>

#include "docview/DocumentHooks.h"

namespace cmd {

// The framework's own commands.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE_HORZ = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
// The framework's file-open id that the parameter editor's view takes (0xE101).
inline constexpr int ID_FILE_OPEN_PARAMS = 0xE101;
// The framework's MDI cascade and tile-horizontally messages of the graph page (0xE132, 0xE133).
inline constexpr int ID_MDI_CASCADE = 0xE132;
inline constexpr int ID_MDI_TILE_HORZ = 0xE133;

// The program's commands.
inline constexpr int ID_OPEN_PARAMETER_FILE = 1260;
inline constexpr int ID_SET_TIME = 1261;
inline constexpr int ID_PREFERENCES = 32778;
inline constexpr int ID_VIEW_SEPARATE = 32782;
inline constexpr int ID_VIEW_OVERLAY = 32783;
inline constexpr int ID_SHOW_POINTS = 32786;
inline constexpr int ID_VIEW_STELTWA = 32787;
inline constexpr int ID_UNDO_ZOOM = 32790;
inline constexpr int ID_ZOOM_HV = 32794;
inline constexpr int ID_ZOOM_H = 32795;
inline constexpr int ID_APP_HELP = 32803;
inline constexpr int ID_BACK = 32805;
inline constexpr int ID_FORWARD = 32806;
inline constexpr int ID_DATA_POINTS = 32814;
inline constexpr int ID_INSTRUMENT_PARAMETERS = 32817;
inline constexpr int ID_START_PAGE = 32818;
inline constexpr int ID_SESSION_SELECTOR = 32819;
inline constexpr int ID_DOWNLOAD_LOG = 32820;
inline constexpr int ID_CLEAR_LOG = 32822;
inline constexpr int ID_SET_TIME_2 = 32824;
inline constexpr int ID_INSERT_LABEL = 32831;
inline constexpr int ID_SESSION_INFO = 32836;
inline constexpr int ID_GRAPH_STYLE = 32837;
inline constexpr int ID_GRAPH_PREFERENCES = 32838;
inline constexpr int ID_CLOSE_ALL = 32839;
inline constexpr int ID_UNDO_ZOOM_MENU = 32845;
inline constexpr int ID_RESET_ZOOM_MENU = 32846;
inline constexpr int ID_EXPORT = 32855;
inline constexpr int ID_VIEW_INSTANTANEOUS = 32856;
inline constexpr int ID_VIEW_ALL_STEL = 32857;
inline constexpr int ID_VIEW_ALL_TWA = 32858;
inline constexpr int ID_RESET_ZOOM = 32859;
inline constexpr int ID_GRAPH_PAGE = 32860;
inline constexpr int ID_VERT_GRID = 32863;
inline constexpr int ID_HORZ_GRID = 32864;
inline constexpr int ID_SELECT_GRAPH = 32865;
inline constexpr int ID_REDOCK = 32866;
inline constexpr int ID_CONNECT = 32867; // the graph toolbars' print button shares it
// "Print Graph": the active graph view takes the id first, as its print button on the graph
// toolbars; with any other window active it reaches the main frame as Connect.
inline constexpr int ID_PRINT_GRAPH = ID_CONNECT;
inline constexpr int ID_DISCONNECT = 32869;
// The Quorel menu's "Connect": the comms bar's Connect button from the keyboard. A number of its own,
// so that no graph view takes it for "Print Graph".
inline constexpr int ID_QUOREL_CONNECT = 32868;
inline constexpr int ID_VIEW_TABULATED = 32875;
inline constexpr int ID_TILE = 32914;
inline constexpr int ID_CASCADE = 32915;
inline constexpr int ID_WINDOW_START_PAGE = 32917;
inline constexpr int ID_WINDOW_SESSION_SELECTOR = 32918;
inline constexpr int ID_CONFIG_PAGE = 32919;
inline constexpr int ID_WINDOW_FIRST = 32920; // window items 32920..32928
inline constexpr int ID_WINDOW_LAST = 32928;
inline constexpr int ID_MORE_WINDOWS = 32929;
inline constexpr int ID_NEW_OVERLAY = 32932;
inline constexpr int ID_COPY_TRACE = 32938;
inline constexpr int ID_PASTE_TRACE = 32939;
inline constexpr int ID_RECENT_FIRST = 32942; // recent files 32942..32945
inline constexpr int ID_RECENT_LAST = 32945;
inline constexpr int ID_OPEN_PARAMETER_FILE_2 = 32946;
inline constexpr int ID_LABELS = 32947;
inline constexpr int ID_EVENTS = 32948;
inline constexpr int ID_NEW_GRAPH = 32953;
inline constexpr int ID_EDIT_PARAMETERS = 32957;
inline constexpr int ID_RESPONSE_INCLINE = 32964;
inline constexpr int ID_RESPONSE_DECLINE = 32965;
inline constexpr int ID_SERVICE_TOOL = 32966;
inline constexpr int ID_LOW_RANGE_LINEARISATION = 32967;
inline constexpr int ID_DO_LINEARISATION = 32968;
inline constexpr int ID_EMAIL_SESSION = 32969;
inline constexpr int ID_SHOW_NATA_REPORT = 32970;
inline constexpr int ID_SHOW_CAL_POINTS = 32971;
inline constexpr int ID_TEST_REPORT = 32972;
inline constexpr int ID_DISPATCH = 32974;
inline constexpr int ID_SERVICE_RESET = 32975;
inline constexpr int ID_REGION_SELECTOR = 32991;
inline constexpr int ID_TOGGLE_HIDDEN_CHANNELS = 32993;
inline constexpr int ID_INSERT_SERIAL_NUMBER = 32995;

} // namespace cmd
