#pragma once
// What the K7, Tlm and NX main page keeps of the telemetry settings dialogs between activations: its
// copies of the "COMMU" texts (reloaded on every activation), the network date/time flag of "USER",
// and for each dialog whether it was confirmed since the page was made and the values confirmed.
//
// Confirmations stay in force until the page goes (a Cancel changes nothing); a failed SMTP check
// withdraws the SMTP confirmation. On leaving, Write puts the confirmed values into "COMMU"; the FTP
// server and the alarm phone numbers are the page's own and written by it on every leave.
//
// Secrets: the copies hold the passwords and the PIN in clear, as the unit keeps them; never log them.
// Thread rule: user-interface thread only.

#include "params/telemetry/TlmCommsFTPDlg.h"
#include "params/telemetry/TlmGPRSDlg.h"
#include "params/telemetry/TlmSmtpDlg.h"

class TlmCommsBlock;

struct CorvelleTlmState
{
    // Copies of the block's texts (the FTP copy's server and phone numbers are unused).
    CTlmCommsFTPDlg::Values ftpCopy;
    CTlmGPRSDlg::Values simCopy;
    CTlmSmtpDlg::Values smtpCopy;
    bool senderInUse = false; // COMMU byte 472 is 1
    bool networkTime = false; // USER bytes 4-5 bit 3

    bool ftpConfirmed = false;
    bool simConfirmed = false;
    bool smtpConfirmed = false;
    CTlmCommsFTPDlg::Values ftpKept;
    CTlmGPRSDlg::Values simKept;
    CTlmSmtpDlg::Values smtpKept;

    // Reloads the copies (not the confirmations) from the blocks.
    void Load(const TlmCommsBlock& commu, bool networkTimeFlag);
    // Writes the confirmed values into the block.
    void Write(TlmCommsBlock& commu) const;
};
