#pragma once
// Whether an FTP server is reached over TLS, kept per server in the profile, section "FTP TLS" (the
// server named "host:port" in lower case, port 21 when none is given):
//   "<server> Used"      1 once a connection to the server has used TLS. From then on TLS is
//                        required whatever else is set: a server that later answers without it has
//                        someone in between, and user name and password must not follow.
//   "<server> Require"   the account dialog's "Require an encrypted connection (TLS)": 1 (the
//                        default, so for every new server) or 0.
//   "<server> Plain OK"  1 once the user has confirmed that user name and password may go to this
//                        server in plain text.
// A connection requires TLS (control and data) unless TLS was never used there, the setting is off
// and the user has confirmed plain text; then it still asks for TLS and uses it when offered (which
// makes TLS required from then on). Certificates are always checked.
//
// Thread rule: any thread (the profile is thread-safe).

#include <QString>

namespace FtpTlsPolicy {

enum class Mode
{
    Require, // TLS or nothing: no command after AUTH is sent in plain text
    Try,     // TLS when the server offers it, else plain text (the user has confirmed it)
};

// "host:port" in lower case, or the trimmed lower-case text when it names no server.
QString ServerKey(const QString& server);

bool TlsUsed(const QString& server);
void RememberTlsUsed(const QString& server);
bool RequireTls(const QString& server);
void SetRequireTls(const QString& server, bool require);
bool PlainConfirmed(const QString& server);
void ConfirmPlain(const QString& server);

Mode ModeFor(const QString& server);

// A PEM file of certificates trusted in place of the system's store (tests serve a self-signed
// certificate); empty, the default, for the system's store.
void SetTrustedCertificatesFile(const QString& pemFile);
QString TrustedCertificatesFile();

} // namespace FtpTlsPolicy
