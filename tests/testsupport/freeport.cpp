/*
 * Finds a loopback port by binding a socket of the given type to port 0, which lets the kernel
 * choose a port. The chosen port is read back with getsockname and the socket is closed again. The
 * result is 0 when socket, bind or getsockname fails.
 */
#include "freeport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

quint16 FreePort(int socketType)
{
    const int fd = ::socket(AF_INET, socketType, 0);
    // Value-initialising the address leaves sin_port at 0, which is what asks the kernel to pick a
    // port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

} // namespace

quint16 FreeUdpPort()
{
    return FreePort(SOCK_DGRAM);
}

quint16 FreeTcpPort()
{
    return FreePort(SOCK_STREAM);
}
