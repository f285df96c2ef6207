#include "Platform/Http/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// A one-thread HTTP server on 127.0.0.1, advanced by hand between pumps of the client. It answers
// every request with one fixed reply, or, when silent, reads requests and never answers.
class FLoopbackServer
{
public:
    explicit FLoopbackServer(std::optional<std::string> InReply) : Reply(std::move(InReply))
    {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Address.sin_port = 0; // any free port
        socklen_t Length = sizeof(Address);
        if (Listener < 0 || ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
            ::listen(Listener, 8) != 0 || ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
        {
            return;
        }
        Port = ntohs(Address.sin_port);
    }

    ~FLoopbackServer()
    {
        for (int Connection : Connections)
        {
            ::close(Connection);
        }
        if (Listener >= 0)
        {
            ::close(Listener);
        }
    }

    std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(Port) + Path; }
    bool IsListening() const { return Port != 0; }

    // Accepts, reads and answers whatever is ready, without waiting.
    void Pump()
    {
        while (true)
        {
            const int Connection = ::accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (Connection < 0)
            {
                break;
            }
            Connections.push_back(Connection);
            Received.emplace_back();
        }
        for (std::size_t Index = 0; Index < Connections.size(); ++Index)
        {
            char Buffer[4096];
            ssize_t Read = 0;
            while ((Read = ::recv(Connections[Index], Buffer, sizeof(Buffer), 0)) > 0)
            {
                Received[Index].append(Buffer, static_cast<std::size_t>(Read));
            }
            if (Reply && Received[Index].find("\r\n\r\n") != std::string::npos && !Answered(Index))
            {
                ::send(Connections[Index], Reply->data(), Reply->size(), MSG_NOSIGNAL);
                ::shutdown(Connections[Index], SHUT_WR);
                AnsweredConnections.push_back(Index);
            }
        }
    }

    const std::vector<std::string>& GetReceived() const { return Received; }

private:
    bool Answered(std::size_t Index) const
    {
        for (std::size_t Done : AnsweredConnections)
        {
            if (Done == Index)
            {
                return true;
            }
        }
        return false;
    }

    std::optional<std::string> Reply;
    int Listener = -1;
    uint16_t Port = 0;
    std::vector<int> Connections;
    std::vector<std::string> Received;
    std::vector<std::size_t> AnsweredConnections;
};

// Drives client and server until the response arrives; the waits are on the sockets, bounded.
std::optional<FHttpResponse> Fetch(FCurlHttpClient& Client, FLoopbackServer& Server, const std::string& Url,
                                   double TimeoutSeconds)
{
    std::optional<FHttpResponse> Result;
    Client.Get(Url, TimeoutSeconds, [&Result](const FHttpResponse& Response) { Result = Response; });
    for (int Round = 0; Round < 1000 && !Result; ++Round)
    {
        Client.Pump();
        Server.Pump();
        Client.WaitForActivity(10);
    }
    return Result;
}

// As Fetch, but the client is pumped only by its ticker, one frame at a time.
void TickUntilAnswered(FTSTicker& Ticker, FCurlHttpClient& Client, FLoopbackServer& Server,
                       const std::optional<FHttpResponse>& Result)
{
    for (int Frame = 0; Frame < 1000 && !Result; ++Frame)
    {
        Ticker.Tick(0.016f);
        Server.Pump();
        Client.WaitForActivity(10);
    }
}

TEST(CurlHttpClient, GetsABodyFromALocalServer)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    ASSERT_TRUE(Client.IsAvailable());
    FLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 9\r\n"
                                       "Connection: close\r\n\r\n[{\"a\":1}]"));
    ASSERT_TRUE(Server.IsListening());

    const std::optional<FHttpResponse> Response =
        Fetch(Client, Server, Server.Url("/DONKI/WS/get/FLR?startDate=2017-09-04&endDate=2017-09-16"), 30.0);
    ASSERT_TRUE(Response.has_value());
    EXPECT_TRUE(Response->bSucceeded);
    EXPECT_EQ(Response->ResponseCode, 200);
    EXPECT_EQ(Response->Body, "[{\"a\":1}]");
    ASSERT_EQ(Server.GetReceived().size(), 1u);
    EXPECT_TRUE(Server.GetReceived()[0].starts_with(
        "GET /DONKI/WS/get/FLR?startDate=2017-09-04&endDate=2017-09-16 HTTP/1.1\r\n"));
    EXPECT_EQ(Client.NumPending(), 0);
}

TEST(CurlHttpClient, OtherCodesArriveAsAnswers)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FLoopbackServer Server(std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnada"));
    const std::optional<FHttpResponse> Response = Fetch(Client, Server, Server.Url("/x"), 30.0);
    ASSERT_TRUE(Response.has_value());
    EXPECT_TRUE(Response->bSucceeded);
    EXPECT_EQ(Response->ResponseCode, 404);
}

TEST(CurlHttpClient, ASilentServerTimesOut)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FLoopbackServer Server(std::nullopt);
    const std::optional<FHttpResponse> Response = Fetch(Client, Server, Server.Url("/lento"), 0.1);
    ASSERT_TRUE(Response.has_value());
    EXPECT_FALSE(Response->bSucceeded);
    EXPECT_EQ(Response->ResponseCode, 0);
    EXPECT_TRUE(Response->Body.empty());
}

TEST(CurlHttpClient, OnlyWebAddressesAreFetched)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FLoopbackServer Server(std::nullopt);
    const std::optional<FHttpResponse> Response = Fetch(Client, Server, "file:///etc/passwd", 5.0);
    ASSERT_TRUE(Response.has_value());
    EXPECT_FALSE(Response->bSucceeded);
    EXPECT_TRUE(Response->Body.empty());
}

TEST(CurlHttpClient, CompletionsArriveFromTheTickerAndItStopsWhenIdle)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]"));
    std::optional<FHttpResponse> Result;
    Client.Get(Server.Url("/t"), 30.0, [&Result](const FHttpResponse& Response) { Result = Response; });
    EXPECT_FALSE(Result.has_value()) << "never inside Get";
    EXPECT_EQ(Ticker.NumTickers(), 1);
    TickUntilAnswered(Ticker, Client, Server, Result);
    ASSERT_TRUE(Result.has_value());
    EXPECT_EQ(Result->Body, "[]");
    Ticker.Tick(0.016f);
    EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(CurlHttpClient, ATickerResetDoesNotStrandLaterRequests)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"));
    Client.Get(Server.Url("/antes"), 30.0, [](const FHttpResponse&) {});
    Ticker.Reset();
    std::optional<FHttpResponse> Result;
    Client.Get(Server.Url("/despues"), 30.0, [&Result](const FHttpResponse& Response) { Result = Response; });
    EXPECT_EQ(Ticker.NumTickers(), 1);
    TickUntilAnswered(Ticker, Client, Server, Result);
    ASSERT_TRUE(Result.has_value());
    EXPECT_EQ(Result->Body, "ok");
}
} // namespace
