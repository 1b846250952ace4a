#pragma once
// Where a writer puts the bytes it produces, in order: a fixed memory range (MemorySink) or an open
// device such as the temporary file of a QSaveFile (DeviceSink). Writers that stream large data (the
// readings of a session file) write it straight from where it lives, without building it in a buffer
// first.
//
// A sink that fails once stays failed: every later Write returns false and writes nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>

class QIODevice;

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Appends `size` bytes from `data`; false when they could not all be written.
    virtual bool Write(const void* data, std::size_t size) = 0;
    // The bytes accepted so far.
    std::size_t Written() const { return m_written; }
    bool Failed() const { return m_failed; }

protected:
    std::size_t m_written = 0;
    bool m_failed = false;
};

// Writes into `capacity` bytes at `begin` (borrowed); a write that would pass the end fails.
class MemorySink final : public ByteSink
{
public:
    MemorySink(void* begin, std::size_t capacity)
        : m_begin(static_cast<std::uint8_t*>(begin)), m_capacity(capacity)
    {
    }
    bool Write(const void* data, std::size_t size) override
    {
        if (m_failed || size > m_capacity - m_written) {
            m_failed = true;
            return false;
        }
        if (size > 0)
            std::memcpy(m_begin + m_written, data, size);
        m_written += size;
        return true;
    }

private:
    std::uint8_t* m_begin;
    std::size_t m_capacity;
};

// Writes to an open device (borrowed); a short or failed write fails the sink.
class DeviceSink final : public ByteSink
{
public:
    explicit DeviceSink(QIODevice& device) : m_device(device) {}
    bool Write(const void* data, std::size_t size) override;

private:
    QIODevice& m_device;
};
