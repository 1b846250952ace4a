#include "comms/transport/HostResolver.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

#include <QDeadlineTimer>

namespace hostresolver {

void AddrInfoFree::operator()(addrinfo* list) const
{
    if (list)
        ::freeaddrinfo(list);
}

namespace {

// One asynchronous lookup: the request block and the texts it points at live together.
struct Lookup
{
    gaicb request{};
    addrinfo hints{};
    QByteArray host;
    QByteArray service;
};

// Lookups given up while still running, freed once the resolver has finished them. Never destroyed:
// at exit the resolver's thread may still write into one.
std::mutex g_abandonedMutex;
std::vector<std::unique_ptr<Lookup>>& abandoned()
{
    static auto* list = new std::vector<std::unique_ptr<Lookup>>;
    return *list;
}

void freeResult(Lookup& lookup)
{
    if (lookup.request.ar_result) {
        ::freeaddrinfo(lookup.request.ar_result);
        lookup.request.ar_result = nullptr;
    }
}

void reapAbandoned()
{
    std::lock_guard lock(g_abandonedMutex);
    auto& list = abandoned();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::unique_ptr<Lookup>& l) {
                                  if (::gai_error(&l->request) == EAI_INPROGRESS)
                                      return false;
                                  freeResult(*l);
                                  return true;
                              }),
               list.end());
}

void giveUp(std::unique_ptr<Lookup> lookup)
{
    if (::gai_cancel(&lookup->request) == EAI_NOTCANCELED) {
        std::lock_guard lock(g_abandonedMutex);
        abandoned().push_back(std::move(lookup));
        return;
    }
    freeResult(*lookup); // cancelled, or finished meanwhile
}

addrinfo streamHints(int flags)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

} // namespace

AddressList Resolve(const QString& host, int port, int limitMs, const std::atomic<bool>* abort,
                    QString* error)
{
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    auto fail = [&](const QString& why) {
        if (error)
            *error = host + QStringLiteral(": ") + why;
        return AddressList();
    };
    if (name.isEmpty())
        return fail(QStringLiteral("no host name"));

    // A numeric address needs no resolver.
    const addrinfo numeric = streamHints(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.constData(), service.constData(), &numeric, &list) == 0 && list)
        return AddressList(list);

    reapAbandoned();
    auto lookup = std::make_unique<Lookup>();
    lookup->host = name;
    lookup->service = service;
    lookup->hints = streamHints(AI_NUMERICSERV);
    lookup->request.ar_name = lookup->host.constData();
    lookup->request.ar_service = lookup->service.constData();
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[1] = {&lookup->request};
    if (const int rc = ::getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr); rc != 0)
        return fail(QString::fromLocal8Bit(::gai_strerror(rc)));

    const QDeadlineTimer deadline(limitMs);
    for (;;) {
        const int rc = ::gai_error(&lookup->request);
        if (rc == 0) {
            AddressList result(lookup->request.ar_result);
            lookup->request.ar_result = nullptr;
            if (!result)
                return fail(QStringLiteral("no address"));
            return result;
        }
        if (rc != EAI_INPROGRESS)
            return fail(QString::fromLocal8Bit(::gai_strerror(rc)));
        if (abort && abort->load()) {
            giveUp(std::move(lookup));
            return fail(QStringLiteral("stopped"));
        }
        if (deadline.hasExpired()) {
            giveUp(std::move(lookup));
            return fail(QStringLiteral("name lookup timed out"));
        }
        const gaicb* waiting[1] = {&lookup->request};
        const timespec slice{0, long(kSliceMs) * 1000000L};
        ::gai_suspend(waiting, 1, &slice);
    }
}

} // namespace hostresolver
