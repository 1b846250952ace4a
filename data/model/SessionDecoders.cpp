// Record decoders of the Type B-D and model-5300 parsers (members of Session).
#include <stdexcept>

#include "data/model/Session.h"

// The low nibble gives the units and the high nibble the tens: 0x47 gives 7 + 40 = 47. Nibbles
// above 9 are not checked, so 0xAB gives 11 + 100.
int Session::DecodeBcd(std::uint8_t byte)
{
    return (byte & 0x0F) + 10 * (byte >> 4);
}

// Only the low 7 bits count. Codes above 7 add 1999 and codes 0-7 add 2007, so 3 gives 2010 and 12
// gives 2011. Out of range returns -1 and leaves m_workingYear unchanged.
int Session::SetYearFromCode(std::span<const std::uint8_t> image, std::size_t position)
{
    if (position >= image.size())
        return -1;
    const int c = image[position] & 0x7F;
    m_workingYear = c > 7 ? c + 1999 : c + 2007;
    return m_workingYear;
}

void Session::AddTypeBCDEvent(std::span<const std::uint8_t> image, std::size_t p)
{
    // 7-byte record:
    //   p     bits 4-7 code, 0-3 type
    //   p+1   bits 0-4 day
    //   p+2   bits 0-6 year code, bit 7 second bit 0
    //   p+3   bits 0-4 second bits 1-5
    //   p+4   bits 0-5 minute, 6-7 month bits 0-1
    //   p+5   bits 0-1 month bits 2-3
    //   p+6   bits 0-4 hour
    if (image.size() < 7 || p > image.size() - 7)
        return;
    // The year is set first because the date built below reads m_workingYear.
    SetYearFromCode(image, p + 2);
    const int code = image[p] >> 4;
    const int type = image[p] & 0x0F;
    const int day = image[p + 1] & 0x1F;
    // Bit 7 of p+2 is bit 0 of the second, and p+3 gives bits 1-5: 0x80 and 0x03 give 1 | 6 = 7.
    const int second = (image[p + 2] >> 7) | ((image[p + 3] & 0x1F) << 1);
    const int minute = image[p + 4] & 0x3F;
    const int month = (image[p + 4] >> 6) | ((image[p + 5] & 0x03) << 2);
    const int hour = image[p + 6] & 0x1F;

    OleDateTime time;
    // Only divisibility by 4 is tested. In such a year, 29 February becomes 1 March at the same
    // time of day.
    if (month == 2 && day == 29 && m_workingYear % 4 != 0) {
        // The instrument's clock counts a 29 February the calendar does not have.
        time = OleDateTime(m_workingYear, 3, 1, hour, minute, second);
    } else {
        time = OleDateTime(m_workingYear, month, day, hour, minute, second);
    }
    AppendEvent(EventPtr(new Event(code, type, time, m_family)));
}

// `position` indexes the last of four words, so it must be at least 3. The first two words form
// the high and low halves of `a`, and the last two those of `b`.
void Session::Add5300Event(std::span<const std::uint16_t> words, int position)
{
    if (position <= 2 || std::size_t(position) >= words.size())
        return;
    const std::size_t i = std::size_t(position);
    const std::uint32_t a = (std::uint32_t(words[i - 3]) << 16) | words[i - 2];
    const std::uint32_t b = (std::uint32_t(words[i - 1]) << 16) | words[i];
    AppendEvent(EventPtr(new Event(a, b, m_family)));
}

// Data types 0-3 take codes 0-3, type 4 takes code 4, type 5 takes code 5. Types up to 4 also take
// codes 6 and above, so type 5 with code 6 is refused.
bool Session::ChannelEventFitsGas(int dataType, int code)
{
    return (dataType == 4 && code == 4) || (dataType == 5 && code == 5) || (dataType <= 3 && code <= 3) ||
           (dataType <= 4 && code >= 6);
}

// System events stay in the session's list. Any other event goes to each gas whose entry in
// `gasChannels` (indexed like m_gases) equals the event's type and whose data type fits its code.
// It then leaves the session list, even when no gas took it. The logged count grows by the number
// of events kept.
void Session::HandOutChannelEvents(const std::vector<int>& gasChannels)
{
    std::vector<EventPtr> kept;
    for (const EventPtr& event : m_events) {
        if (event->IsSystemEvent()) {
            kept.push_back(event);
            continue;
        }
        const int code = event->GetCode();
        for (std::size_t j = 0; j < m_gases.size(); ++j) {
            if (gasChannels[j] != event->GetType())
                continue;
            if (ChannelEventFitsGas(m_gases[j]->GetDataType(), code))
                m_gases[j]->AddEvent(event);
        }
    }
    m_events = kept;
    SetLoggedEventCount(GetLoggedEventCount() + int(kept.size()));
}

// Negative results wrap into the unsigned `value`: with no sensor, 10500 gives -500 (stored as
// 65036), and 24576 gives -8192. Type 4 maps 0xA000-0xC70F to 0-9999, and type 5 maps 50960 and up
// to 0-14575.
bool Session::Accept5300Word(std::uint16_t word, int dataType, bool noSensorFirstGas, std::uint16_t& value)
{
    if (dataType >= 0 && dataType <= 3) {
        if (noSensorFirstGas) {
            if (word >= 10000 && word <= 11502) {
                value = std::uint16_t(int(word) - 11000); // -1000 .. 502
                return true;
            }
            return false;
        }
        if (word <= 9999) {
            value = word;
            return true;
        }
        if (word >= 24576 && word <= 32767) {
            value = std::uint16_t(int(word) - 32768); // -8192 .. -1
            return true;
        }
        return false;
    }
    if (dataType == 4) {
        if (word >= 0xA000 && word <= 0xC70F) {
            value = std::uint16_t(word - 0xA000);
            return true;
        }
        return false;
    }
    if (dataType == 5) {
        if (word >= 50960) {
            value = std::uint16_t(word - 50960);
            return true;
        }
        return false;
    }
    return false;
}

bool Session::Store5300Samples(std::span<const std::uint16_t> words, int position, int row)
{
    const int gases = GetGasCount();
    const int buffers = GetSampleBufferCount();
    if (gases < 1 || buffers < 1)
        throw std::invalid_argument("Session::Store5300Samples: no gas or no sample buffer");
    // The window is checked against the buffer count here and against the gas count below. Out of
    // range returns false, while a missing gas or buffer, or fewer buffers than gases, throws.
    if (position < 0 || row < 0 || (long long)position > (long long)words.size() - buffers)
        return false;
    if (buffers < gases || (long long)position + gases > (long long)words.size())
        throw std::invalid_argument("Session::Store5300Samples: fewer buffers or words than gases");
    // Only the first buffer's size is checked, since all buffers grow together by 100 entries at
    // the front.
    while (m_sampleBuffers.front()->size() < std::size_t(row) + 1)
        Grow5300Buffers();

    const bool firstNoSensor = m_gases.front()->IsNoSensor();
    bool all = true;
    for (int i = 0; i < gases; ++i) {
        std::uint16_t value = 0;
        const std::uint16_t word = words[std::size_t(position + i)];
        if (Accept5300Word(word, m_gases[std::size_t(i)]->GetDataType(), i == 0 && firstNoSensor, value)) {
            SampleBuffer& buffer = *m_sampleBuffers[std::size_t(i)];
            if (std::size_t(row) < buffer.size()) // buffers grown together; a shorter one is skipped
                buffer.setFromBack(std::size_t(row), value);
            else
                all = false;
        } else {
            all = false;
        }
    }
    // False when any word was refused or any buffer was too short; the words that were accepted
    // are still stored.
    return all;
}

void Session::Grow5300Buffers()
{
    for (auto& b : m_sampleBuffers)
        b->growFront(100);
}

SampleBufferPtr Session::AddSampleBuffer(std::size_t size)
{
    m_sampleBuffers.push_back(SampleBufferPtr(new SampleBuffer(size)));
    return m_sampleBuffers.back();
}

// An index out of range gives a null pointer rather than throwing.
SampleBufferPtr Session::GetSampleBuffer(int index) const
{
    if (index < 0 || index >= GetSampleBufferCount())
        return SampleBufferPtr();
    return m_sampleBuffers[std::size_t(index)];
}
