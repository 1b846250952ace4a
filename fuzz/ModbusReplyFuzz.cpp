// The 5300's Modbus TCP replies: a conversation of register reads and writes (ModbusClient over the
// stream, each reply read to the length its header gives and checked against its request), and the
// reply check itself against a request made from the input.
#include <memory>

#include "comms/modbus/ModbusClient.h"
#include "comms/modbus/ModbusFrames.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is the register count of the reads (1..125 kept); the rest is what the unit sent.
    if (size < 1)
        return 0;
    const int count = 1 + (data[0] % modbus::kMaxReadCount);
    const QByteArray sent = fuzz::Bytes(data + 1, size - 1);

    ModbusClient client(std::make_unique<fuzz::MemoryStream>(sent));
    for (int exchange = 0; exchange < 8 && client.IsOpen(); ++exchange) {
        if (exchange % 2 == 0) {
            QByteArray bytes;
            const ModbusClient::Result r = client.ReadBytes(8 * exchange, count, 1000, bytes);
            if (r == ModbusClient::Result::Ok)
                FUZZ_CHECK(bytes.size() == count); // never more or fewer registers than asked
            else
                FUZZ_CHECK(bytes.isEmpty());
        } else {
            (void)client.WriteBytes(8 * exchange, QByteArray(count % modbus::kMaxWriteCount, 'x'), 1000);
        }
    }

    // The check alone: the reply against a read and a write request of the same transaction.
    const std::uint16_t transaction = modbus::TransactionOf(sent);
    const QByteArray read = modbus::BuildReadRequest(transaction, 0, count);
    const modbus::ReplyCheck r = modbus::CheckReply(read, sent);
    if (r.status == modbus::ReplyStatus::Ok) {
        FUZZ_CHECK(modbus::FrameLengthFromHeader(sent) == sent.size());
        FUZZ_CHECK(int(modbus::RegisterValues(sent).size()) == count);
    }
    const QByteArray write =
        modbus::BuildWriteRequest(transaction, 0, std::vector<int>(std::size_t(count % 124), 1));
    if (modbus::CheckReply(write, sent).status == modbus::ReplyStatus::Ok)
        FUZZ_CHECK(sent.size() == 12);
    return 0;
}
