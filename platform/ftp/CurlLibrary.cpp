#include "platform/ftp/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

struct Loaded
{
    CurlLibrary functions{};
    bool ok = false;
    QString error;
};

template <typename F> bool Find(void* library, const char* name, F& function, QString& error)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (!function && error.isEmpty())
        error = QStringLiteral("libcurl has no %1").arg(QString::fromLatin1(name));
    return function != nullptr;
}

Loaded LoadNow()
{
    Loaded loaded;
    // RTLD_LOCAL: nothing else in the program resolves symbols against it.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.error =
            QStringLiteral("libcurl could not be loaded (%1)").arg(QString::fromLocal8Bit(::dlerror()));
        return loaded;
    }
    CurlLibrary& f = loaded.functions;
    decltype(&curl_global_init) globalInit = nullptr;
    bool ok = Find(library, "curl_global_init", globalInit, loaded.error);
    ok = Find(library, "curl_easy_init", f.easy_init, loaded.error) && ok;
    ok = Find(library, "curl_easy_setopt", f.easy_setopt, loaded.error) && ok;
    ok = Find(library, "curl_easy_perform", f.easy_perform, loaded.error) && ok;
    ok = Find(library, "curl_easy_reset", f.easy_reset, loaded.error) && ok;
    ok = Find(library, "curl_easy_cleanup", f.easy_cleanup, loaded.error) && ok;
    ok = Find(library, "curl_easy_strerror", f.easy_strerror, loaded.error) && ok;
    ok = Find(library, "curl_slist_append", f.slist_append, loaded.error) && ok;
    ok = Find(library, "curl_slist_free_all", f.slist_free_all, loaded.error) && ok;
    if (!ok)
        return loaded;
    // Not thread-safe in libcurl: made once, here, before any handle exists.
    if (const CURLcode rc = globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        loaded.error = QStringLiteral("libcurl could not be initialised (error %1)").arg(int(rc));
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::Load(QString* error)
{
    static std::once_flag once;
    static Loaded loaded;
    std::call_once(once, [] { loaded = LoadNow(); });
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.functions : nullptr;
}
