/*
 * Device writes loop until every byte is accepted, and a zero or negative result fails the sink
 * for good.
 */
#include "data/core/ByteSink.h"

#include <QIODevice>

bool DeviceSink::Write(const void* data, std::size_t size)
{
    if (m_failed)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const qint64 n = m_device.write(p, qint64(size));
        if (n <= 0) {
            m_failed = true;
            return false;
        }
        p += n;
        size -= std::size_t(n);
        m_written += std::size_t(n);
    }
    return true;
}
