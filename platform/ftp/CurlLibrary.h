#pragma once
// libcurl, loaded when the first FTP connection is made instead of with the program: it and what it
// pulls in (TLS, Kerberos, LDAP, SSH, RTMP, IDN) were 19 of the 112 shared objects and 4.6 MiB of
// the resident memory of the program when its main window was first shown, for a feature most starts never
// use. Only the functions the FTP connection calls are looked up. The library's ABI is stable since its
// soname became libcurl.so.4, so the declarations of the headers the program was built with hold for any of
// them.

#include <curl/curl.h>

#include <QString>

struct CurlLibrary
{
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_reset) easy_reset;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;

    // The library, loaded and globally initialised on the first call (any thread; once); it stays
    // loaded. nullptr when it cannot be loaded, with `error` (if given) saying why.
    static const CurlLibrary* Load(QString* error = nullptr);
};
