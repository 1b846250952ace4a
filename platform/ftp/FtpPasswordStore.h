#pragma once
// FTP passwords in the desktop's keyring (Secret Service or KWallet through QtKeychain), keyed by
// server and user. Nothing is ever written in clear: without a keyring every call answers
// NoKeyring with the keyring's own message (QtKeychain's clear-text fallback stays off).
//
// The calls wait for the keyring (a local event loop runs meanwhile). User-interface thread only.
// QtKeychain itself is in the keyring module (KeyringModuleApi.h), loaded at the first call; a module
// that cannot be loaded answers NoKeyring with a message that says so.

#include <QString>

namespace FtpPasswordStore {

enum class Status
{
    Ok,
    NotFound,  // the keyring works but holds no password for this server and user
    NoKeyring, // no keyring could be reached, or it refused
};

struct Result
{
    Status status = Status::NoKeyring;
    QString password; // Read only
    QString error;    // the keyring's message when status is NoKeyring
};

inline constexpr const char* kService = "Trelvix FTP";

// The keyring key of an account: "user@server" (server as typed, blanks trimmed, lower case).
QString KeyFor(const QString& server, const QString& user);

Result Read(const QString& server, const QString& user);
Result Write(const QString& server, const QString& user, const QString& password);
// Removing a password that is not there is Ok.
Result Remove(const QString& server, const QString& user);

// Tests: the keyring module is looked for in `folder` only (and loaded even where its code is linked
// into the program); empty goes back to the program's own search.
void SetModuleFolder(const QString& folder);

} // namespace FtpPasswordStore
