#pragma once
// The graph window's e-mail command (32969): CEmailDlg, then the chosen attachment handed to the
// mail program through MailSender.
//
// CSV and JPEG attachments are written into the program's temp folder (emptied at exit) under the
// session file's base name, or the display name made safe for a never-saved session; never next to
// the session file, where they would replace a user's own export. They are left in place after the
// launch, since the mail program reads them later. The session file (choices 3 and 5) is saved first
// when it has no file yet; the original download (choice 4) must be an existing ".qel" file. The CSV
// choices are refused, with the Export command's message, for overlaid gases of different instruments.
// Thread rule: user-interface thread only.

#include <QString>

class CGraphView;

namespace EmailSession {

// The command: the dialog, then Send.
void OnEmailSession(CGraphView& view);
// What the command does for `choice` (the dialog's index). True when the mail program took it.
bool Send(CGraphView& view, int choice);

// Pure rules.
// The message body (LF line ends).
QString Body();
// The send flags: 0x0B with "Show Email Program Selection" set, else 0x09.
inline int Flags(int showProgramSelection)
{
    return showProgramSelection != 0 ? 0x0B : 0x09;
}
// The attachment base name: the session file's base name, or the display name made safe.
QString AttachmentBase(const QString& sessionPath, const QString& displayName);

} // namespace EmailSession
