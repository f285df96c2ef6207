#pragma once

// A one-thread HTTP server on 127.0.0.1 (any free port), advanced by hand between pumps of the
// client, so tests never sleep. Once a connection's request headers have arrived, the reply chosen
// for that request is sent whole and the connection's sending side is closed; a request given no
// reply is read and never answered.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FVlLoopbackServer
{
public:
    // Chooses the raw HTTP reply to a request (its whole text so far), or none to stay silent.
    using FReplyFn = std::function<std::optional<std::string>(const std::string& Request)>;

    explicit FVlLoopbackServer(FReplyFn InReplyFor) : ReplyFor(std::move(InReplyFor))
    {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Address.sin_port = 0; // any free port
        socklen_t Length = sizeof(Address);
        if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
            ::listen(Listener, 16) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
        {
            return;
        }
        Port = ntohs(Address.sin_port);
    }

    // The same reply to every request; none keeps the server silent.
    explicit FVlLoopbackServer(std::optional<std::string> Reply)
        : FVlLoopbackServer(FReplyFn([Reply = std::move(Reply)](const std::string&) { return Reply; }))
    {
    }

    FVlLoopbackServer(const FVlLoopbackServer&) = delete;
    FVlLoopbackServer& operator=(const FVlLoopbackServer&) = delete;

    ~FVlLoopbackServer()
    {
        for (const FConnection& Connection : Connections)
        {
            ::close(Connection.Socket);
        }
        if (Listener >= 0)
        {
            ::close(Listener);
        }
    }

    bool IsListening() const { return Port != 0; }
    std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(Port) + Path; }

    // Accepts, reads and answers whatever is ready, without waiting.
    void Pump()
    {
        for (int Socket; (Socket = ::accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
        {
            Connections.push_back(FConnection{Socket, false});
            Received.emplace_back();
        }
        for (std::size_t Index = 0; Index < Connections.size(); ++Index)
        {
            FConnection& Connection = Connections[Index];
            char Buffer[4096];
            for (ssize_t Read; (Read = ::recv(Connection.Socket, Buffer, sizeof(Buffer), 0)) > 0;)
            {
                Received[Index].append(Buffer, static_cast<std::size_t>(Read));
            }
            if (Connection.bAnswered || Received[Index].find("\r\n\r\n") == std::string::npos)
            {
                continue;
            }
            const std::optional<std::string> Reply = ReplyFor(Received[Index]);
            if (!Reply)
            {
                continue;
            }
            ::send(Connection.Socket, Reply->data(), Reply->size(), MSG_NOSIGNAL);
            ::shutdown(Connection.Socket, SHUT_WR);
            Connection.bAnswered = true;
        }
    }

    // What each connection has sent so far, in the order they were accepted.
    const std::vector<std::string>& GetReceived() const { return Received; }

private:
    struct FConnection
    {
        int Socket = -1;
        bool bAnswered = false;
    };

    FReplyFn ReplyFor;
    int Listener = -1;
    uint16_t Port = 0;
    std::vector<FConnection> Connections;
    std::vector<std::string> Received;
};
