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
// | "Tray Menu Option"            | balloon help, text button, comms bar, parameter editor (Send; a failed request's Post) | main frame | the chosen option             |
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

// Every message: its identifier and its text. AppMessages.cpp registers them, once, before main()
// runs.
#define TRELVIX_MESSAGES(X) \
    X(CommsFinished, "Comms Finished") \
    X(CommsFailed, "Comms Failed") \
    X(CommsBusy, "Comms Busy") \
    X(CommsIdle, "Comms Idle") \
    X(CommsStateChanged, "Comms State Changed") \
    X(CommsMessageDetails, "Comms Message Details") \
    X(ButtonState, "Button State") \
    X(ButtonPress, "Button Press") \
    X(QuorelConnected, "Quorel Connected") \
    X(QuorelInRange, "Quorel In Range") \
    X(QuorelListening, "Quorel Listening") \
    X(QuorelNoComms, "Quorel No Comms") \
    X(QuorelDisconnecting, "Quorel Disconnecting") \
    X(QuorelConnectFinished, "Quorel Connect Finished") \
    X(QuorelInRangeOnStartUp, "Quorel in Range On StartUp") \
    X(LogSessionAdded, "Log Session Added") \
    X(LogSessionProcessed, "Log Session Processed") \
    X(LogProcessFinished, "Log Process Finished") \
    X(LogProcessFailed, "Log Process Failed") \
    X(DoPatch, "Do Patch") \
    X(DisplayEvents, "Display Events") \
    X(MouseWheelMove, "Mouse Wheel Move") \
    X(RecreateGraphs, "Recreate Graphs") \
    X(RangeProgress, "Range Progress") \
    X(UpdateProgress, "Update Progress") \
    X(TrayMenuOption, "Tray Menu Option") \
    X(HandleThreadFreeze, "Handle Thread Freeze") \
    X(FailedOperation, "Failed Operation") \
    X(FinishedOperation, "Finished Operation") \
    X(ProgressUpdate, "Progress Update") \
    X(TypeAFound, "Type A Found") \
    X(OpenFile, "Open File") \
    X(OpenSession, "Open Session") \
    X(CheckNewDevice, "Check New Device") \
    X(ResetNewDevice, "Reset New Device") \
    X(RestartApp, "Restart App") \
    X(CloseComms, "Close Comms") \
    X(CloseDialog, "Close Dialog") \
    X(StartAnim, "Start Anim")

#define TRELVIX_DECLARE_MESSAGE(ident, text) extern const std::uint32_t ident;
TRELVIX_MESSAGES(TRELVIX_DECLARE_MESSAGE)
#undef TRELVIX_DECLARE_MESSAGE

// Registers every name above; called once at start-up, before the first window is created.
void RegisterAll();

// "Tray Menu Option" from the comms bar when a transfer ends without its result (a failed request, or a
// downloaded log that could not be read): the tray closes the transfer's "Please Wait..." balloon; the
// failure itself is told by its own box. The balloons and the parameter editor send 1 to 8.
inline constexpr WPARAM_T kTrayTransferFailed = 9;

} // namespace msg
