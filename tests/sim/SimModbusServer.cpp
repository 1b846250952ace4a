#include "tests/sim/SimModbusServer.h"

#include <arpa/inet.h>
#include <modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

modbus_t* Ctx(void* p)
{
    return static_cast<modbus_t*>(p);
}
modbus_mapping_t* Map(void* p)
{
    return static_cast<modbus_mapping_t*>(p);
}

} // namespace

SimModbusServer::SimModbusServer(int port)
{
    m_ctx = modbus_new_tcp("127.0.0.1", port);
    m_mapping = modbus_mapping_new(0, 0, 8192, 0);
    if (!m_ctx || !m_mapping)
        return;
    m_listenFd = modbus_tcp_listen(Ctx(m_ctx), 1);
    if (m_listenFd < 0)
        return;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

SimModbusServer::~SimModbusServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0)
        close(m_listenFd);
    if (m_mapping)
        modbus_mapping_free(Map(m_mapping));
    if (m_ctx) {
        modbus_close(Ctx(m_ctx));
        modbus_free(Ctx(m_ctx));
    }
}

void SimModbusServer::Serve()
{
    std::vector<uint8_t> query(MODBUS_TCP_MAX_ADU_LENGTH);
    int client = -1;
    while (!m_stop) {
        if (client < 0) {
            pollfd p{m_listenFd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            int fd = m_listenFd;
            client = modbus_tcp_accept(Ctx(m_ctx), &fd);
            if (client >= 0)
                ++m_connections;
            continue;
        }
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        const int rc = modbus_receive(Ctx(m_ctx), query.data());
        if (rc <= 0) {
            if (rc < 0) { // the peer closed or sent garbage
                close(client);
                client = -1;
                modbus_set_socket(Ctx(m_ctx), -1);
            }
            continue;
        }
        const int offset = modbus_get_header_length(Ctx(m_ctx));
        Request r;
        r.function = query[offset];
        r.address = (query[offset + 1] << 8) | query[offset + 2];
        r.count = (query[offset + 3] << 8) | query[offset + 4];
        std::lock_guard<std::mutex> guard(m_lock);
        m_requests.push_back(r);
        const Fault fault = m_rule ? m_rule(r) : Fault::None;
        switch (fault) {
        case Fault::Silence:
            break;
        case Fault::Exception:
            modbus_reply_exception(Ctx(m_ctx), query.data(), unsigned(m_exceptionCode.load()));
            break;
        case Fault::Drop:
            close(client);
            client = -1;
            modbus_set_socket(Ctx(m_ctx), -1);
            break;
        case Fault::None:
            if (r.function == MODBUS_FC_WRITE_MULTIPLE_REGISTERS && r.address + r.count <= 8192) {
                QByteArray bytes;
                for (int i = 0; i < r.count; ++i)
                    bytes.append(char(query[offset + 7 + 2 * i]));
                m_writes.emplace_back(r.address, bytes);
            }
            modbus_reply(Ctx(m_ctx), query.data(), rc, Map(m_mapping));
            break;
        }
    }
    if (client >= 0)
        close(client);
    modbus_set_socket(Ctx(m_ctx), -1);
}

QByteArray SimModbusServer::Image() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    QByteArray out(8192, '\0');
    for (int i = 0; i < 8192; ++i)
        out[i] = char(Map(m_mapping)->tab_registers[i] & 0xFF);
    return out;
}

void SimModbusServer::SetImage(const QByteArray& image)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (int i = 0; i < 8192 && i < image.size(); ++i)
        Map(m_mapping)->tab_registers[i] = std::uint8_t(image[i]);
}

int SimModbusServer::Register(int address) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return Map(m_mapping)->tab_registers[address];
}

void SimModbusServer::SetRegister(int address, int value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Map(m_mapping)->tab_registers[address] = std::uint16_t(value);
}

void SimModbusServer::SetIdentity(int deviceCode, int serial, int firmware, const char* buildDate)
{
    SetRegister(0, deviceCode);
    SetRegister(3, serial & 0xFF);
    SetRegister(4, (serial >> 8) & 0xFF);
    SetRegister(14, firmware & 0xFF);
    SetRegister(15, (firmware >> 8) & 0xFF);
    for (int i = 0; i < 15 && buildDate[i]; ++i)
        SetRegister(16 + i, std::uint8_t(buildDate[i]));
}

void SimModbusServer::SetFaultRule(FaultRule rule)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_rule = std::move(rule);
}

std::vector<SimModbusServer::Request> SimModbusServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void SimModbusServer::ClearRequests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requests.clear();
    m_writes.clear();
}

std::vector<std::pair<int, QByteArray>> SimModbusServer::Writes() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_writes;
}
