#pragma once
// Name resolution that never holds its caller longer than a limit or past an abort: a numeric
// address is taken at once; a name goes to the system resolver asynchronously (getaddrinfo_a) and is
// waited for in slices of kSliceMs, testing `abort` between them. A lookup given up while the resolver
// still works on it is kept until it ends and freed by a later call (the resolver owns nothing of it).
//
// Thread rule: any thread; the calls are independent.

#include <atomic>
#include <memory>

#include <QString>

struct addrinfo;

namespace hostresolver {

inline constexpr int kSliceMs = 50;

struct AddrInfoFree
{
    void operator()(addrinfo* list) const;
};
using AddressList = std::unique_ptr<addrinfo, AddrInfoFree>;

// The stream-socket addresses of `host`:`port`, or null with the reason in `error` (the resolver's
// message, "timed out" after `limitMs`, or "stopped" after `abort`).
AddressList Resolve(const QString& host, int port, int limitMs, const std::atomic<bool>* abort,
                    QString* error = nullptr);

} // namespace hostresolver
