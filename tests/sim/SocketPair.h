#pragma once
// A connected pair of local stream sockets: the program's end and the simulated unit's end.

#include <sys/socket.h>
#include <unistd.h>

struct SocketPair
{
    int host = -1;
    int unit = -1;
    SocketPair()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            host = fds[0];
            unit = fds[1];
        }
    }
    // Each end is handed over (to a TcpStream, to SimLinkUnit::Start) and closed by its new owner.
};
