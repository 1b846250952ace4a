// The infrared relay's reply lines: bytes gathered into lines as the link gathers them (line feed
// ends a line, backspace takes one back, a line past 500 bytes fails), then every reading of a line:
// its code, a device's name and address, an integer value and a string value.
#include "comms/link/RelayLines.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray line;
    for (std::size_t i = 0; i < size; ++i) {
        const relay::LineStep step = relay::TakeLineByte(line, char(data[i]));
        FUZZ_CHECK(line.size() <= relay::kMaxLineBytes);
        if (step == relay::LineStep::TooLong)
            break;
        if (step != relay::LineStep::Complete)
            continue;
        FUZZ_CHECK(!line.contains('\n') && !line.contains('\r'));
        (void)relay::ReplyCode(line);
        (void)relay::DeviceNameOf(line);
        (void)relay::StringValueOf(line);
        if (const auto id = relay::DeviceIdOf(line))
            FUZZ_CHECK(relay::ReplyCode(line) == 211);
        if (const auto value = relay::IntValueOf(line)) {
            FUZZ_CHECK(relay::ReplyCode(line) == 220);
            // A value the relay sends is read back from the line the host would print for it.
            FUZZ_CHECK(relay::IntValueOf("220 Value: " + QByteArray::number(*value)) == value);
        }
        line.clear();
    }
    return 0;
}
