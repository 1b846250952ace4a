#pragma once
// Every registered message of the program, with who sends it, who acts on it, what its parameters
// carry and on which thread it is delivered. The numbers come from RegisterMessage(text), so a module
// that registers the same text again at run time gets the same number.
//
// Delivery: posted messages arrive in the receiver's event loop on the receiver's thread (the
// user-interface thread for every window). "Send" below means SendRegisteredMessage: immediate when
// sender and receiver share a thread, queued (never blocking) from a worker thread.
//
// clang-format off
// | message                       | sender (how)                                  | receivers                                   | wParam / lParam                        |
// |-------------------------------|-----------------------------------------------|---------------------------------------------|----------------------------------------|
// | "Comms Finished"              | comms objects and link workers (Post)          | the window that asked for the operation     | set by the sender                      |
// | "Comms Failed"                | as "Comms Finished"                           | the window that asked                       | failure code / 0                       |
// | "Comms Busy", "Comms Idle"    | comms bar, serial comms (Post)                | parameter editor, start page                | set by the sender                      |
// | "Comms State Changed"         | link workers (Send)                           | link object                                 | set by the sender                      |
// | "Comms Message Details"       | link workers (Send)                           | link object                                 | set by the sender                      |
// | "Button State"                | link workers (Post)                           | link object                                 | set by the sender                      |
// | "Button Press"                | nothing sends it (registered by the link workers and the comms bar) | link object            | -                                      |
// | "Quorel Connected", "Quorel In Range", "Quorel Listening", "Quorel No Comms"                                                                                          |
// |                               | comms bar (Post, to every listener)           | main frame, start page, parameter editor, service page | set by the sender           |
// | "Quorel Disconnecting"        | serial comms (Post)                           | main frame, start page                      | set by the sender                      |
// | "Quorel Connect Finished"     | start page, service page (Send)               | service page                                | 0 / 0                                  |
// | "Quorel in Range On StartUp"  | nothing sends it                              | start page                                  | -                                      |
// | "Log Session Added"           | log workers (Post, from the worker thread)     | comms bar                                   | session number / 0                     |
// | "Log Session Processed"       | log workers (Post, from the worker thread)     | comms bar                                   | session number / 0                     |
// | "Log Process Finished"        | log workers, application, session selector (Post) | comms bar, session selector             | 0 / 0, payload = the Log               |
// | "Log Process Failed"          | log entry points and workers (Post)           | comms bar, session selector                 | failure code / 0                       |
// | "Do Patch"                    | parameter time-and-files page (Post)          | parameter editor view                       | 0 / 0                                  |
// | "Display Events"              | event dialog (Send)                           | graph view                                  | 0 / 1                                  |
// | "Mouse Wheel Move"            | graph view (Post)                             | graph view                                  | the graph view's own                   |
// | "Recreate Graphs"             | graph view (Post, to itself)                  | graph view                                  | the graph view's own                   |
// | "Range Progress"              | comms progress dialog (Send)                  | balloon help window                         | range of the progress bar              |
// | "Update Progress"             | comms progress dialog (Send)                  | balloon help window                         | position of the progress bar           |
// | "Tray Menu Option"            | balloon help, text button, comms bar, parameter editor (Send) | main frame                  | the chosen option                      |
// | "Handle Thread Freeze"        | link workers (Send)                           | no window acts on it                        | 0 / 1 before, 0 after a blocking step  |
// | "Failed Operation"            | link workers (Post)                           | no window acts on it                        | as sent                                |
// | "Finished Operation", "Progress Update" | registered by the link workers; nothing sends them | no window acts on them | -                                      |
// | "Type A Found"                | nothing sends it (registered by the link workers) | main frame                              | -                                      |
// | "Open File"                   | a second start (single-instance hand-over)    | main frame (hand-over handler); the application object's own handler does nothing | named in the hand-over's frame |
// | "Open Session"                | nothing sends it                              | application object                          | -                                      |
// | "Check New Device", "Reset New Device", "Restart App", "Close Comms" | nothing sends them | main frame                         | -                                      |
// | "Close Dialog"                | nothing sends it                              | comms message dialog                        | -                                      |
// | "Start Anim"                  | nothing sends it                              | start page                                  | -                                      |
// clang-format on
//
// A Log or other heap object that crosses with a message travels as the message's shared payload,
// never as a raw pointer in wParam.

#include <cstdint>

#include "platform/RegisteredMessage.h"

namespace msg {

#define TRELVIX_MESSAGE(ident, text) inline const std::uint32_t ident = RegisterMessage(QStringLiteral(text))

TRELVIX_MESSAGE(CommsFinished, "Comms Finished");
TRELVIX_MESSAGE(CommsFailed, "Comms Failed");
TRELVIX_MESSAGE(CommsBusy, "Comms Busy");
TRELVIX_MESSAGE(CommsIdle, "Comms Idle");
TRELVIX_MESSAGE(CommsStateChanged, "Comms State Changed");
TRELVIX_MESSAGE(CommsMessageDetails, "Comms Message Details");
TRELVIX_MESSAGE(ButtonState, "Button State");
TRELVIX_MESSAGE(ButtonPress, "Button Press");
TRELVIX_MESSAGE(QuorelConnected, "Quorel Connected");
TRELVIX_MESSAGE(QuorelInRange, "Quorel In Range");
TRELVIX_MESSAGE(QuorelListening, "Quorel Listening");
TRELVIX_MESSAGE(QuorelNoComms, "Quorel No Comms");
TRELVIX_MESSAGE(QuorelDisconnecting, "Quorel Disconnecting");
TRELVIX_MESSAGE(QuorelConnectFinished, "Quorel Connect Finished");
TRELVIX_MESSAGE(QuorelInRangeOnStartUp, "Quorel in Range On StartUp");
TRELVIX_MESSAGE(LogSessionAdded, "Log Session Added");
TRELVIX_MESSAGE(LogSessionProcessed, "Log Session Processed");
TRELVIX_MESSAGE(LogProcessFinished, "Log Process Finished");
TRELVIX_MESSAGE(LogProcessFailed, "Log Process Failed");
TRELVIX_MESSAGE(DoPatch, "Do Patch");
TRELVIX_MESSAGE(DisplayEvents, "Display Events");
TRELVIX_MESSAGE(MouseWheelMove, "Mouse Wheel Move");
TRELVIX_MESSAGE(RecreateGraphs, "Recreate Graphs");
TRELVIX_MESSAGE(RangeProgress, "Range Progress");
TRELVIX_MESSAGE(UpdateProgress, "Update Progress");
TRELVIX_MESSAGE(TrayMenuOption, "Tray Menu Option");
TRELVIX_MESSAGE(HandleThreadFreeze, "Handle Thread Freeze");
TRELVIX_MESSAGE(FailedOperation, "Failed Operation");
TRELVIX_MESSAGE(FinishedOperation, "Finished Operation");
TRELVIX_MESSAGE(ProgressUpdate, "Progress Update");
TRELVIX_MESSAGE(TypeAFound, "Type A Found");
TRELVIX_MESSAGE(OpenFile, "Open File");
TRELVIX_MESSAGE(OpenSession, "Open Session");
TRELVIX_MESSAGE(CheckNewDevice, "Check New Device");
TRELVIX_MESSAGE(ResetNewDevice, "Reset New Device");
TRELVIX_MESSAGE(RestartApp, "Restart App");
TRELVIX_MESSAGE(CloseComms, "Close Comms");
TRELVIX_MESSAGE(CloseDialog, "Close Dialog");
TRELVIX_MESSAGE(StartAnim, "Start Anim");

#undef TRELVIX_MESSAGE

// Registers every name above; called once at start-up, before the first window is created.
void RegisterAll();

} // namespace msg
