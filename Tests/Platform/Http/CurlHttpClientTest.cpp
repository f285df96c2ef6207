/*
 * Runs the curl client against a loopback server in the same thread, so both have to be pumped in
 * turn for a request to advance. The server is given either one canned reply or nothing, in which
 * case it never answers. Responses arrive through a callback that fills an optional, and the loops
 * stop when it has a value or after 1000 rounds. In each test the ticker is declared before the
 * client built on it, and so is destroyed after it.
 */
#include "Platform/Http/CurlHttpClient.h"
#include "Support/VlLoopbackServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <poll.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
// Drives client and server until the response arrives; the waits are on the sockets, bounded.
std::optional<FHttpResponse> Fetch(FCurlHttpClient& Client, FVlLoopbackServer& Server, const std::string& Url,
                                   double TimeoutSeconds)
{
    // Stays empty until the completion runs, which makes it both the result and the loop's stop
    // condition.
    std::optional<FHttpResponse> Result;
    Client.Get(Url, TimeoutSeconds, [&Result](const FHttpResponse& Response) { Result = Response; });
    // Giving up returns an empty optional, so a completion that never comes fails the caller's
    // assertion instead of hanging the run.
    for (int Round = 0; Round < 1000 && !Result; ++Round)
    {
        Client.Pump();
        Server.Pump();
        Client.WaitForActivity(10);
    }
    return Result;
}

// As Fetch, but the client is pumped only by its ticker, one frame at a time.
void TickUntilAnswered(FTSTicker& Ticker, FCurlHttpClient& Client, FVlLoopbackServer& Server,
                       const std::optional<FHttpResponse>& Result)
{
    for (int Frame = 0; Frame < 1000 && !Result; ++Frame)
    {
        // The client registers its own callback on this ticker, so no direct Pump call is needed;
        // the server has none and is pumped by hand.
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
    // Content-Length must equal the body's size: [{"a":1}] is 9 bytes. Change both together.
    FVlLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 9\r\n"
                                       "Connection: close\r\n\r\n[{\"a\":1}]"));
    ASSERT_TRUE(Server.IsListening());

    const std::optional<FHttpResponse> Response =
        Fetch(Client, Server, Server.Url("/DONKI/WS/get/FLR?startDate=2017-09-04&endDate=2017-09-16"), 30.0);
    ASSERT_TRUE(Response.has_value());
    EXPECT_TRUE(Response->bSucceeded);
    EXPECT_EQ(Response->ResponseCode, 200);
    EXPECT_EQ(Response->Body, "[{\"a\":1}]");
    ASSERT_EQ(Server.GetReceived().size(), 1u);
    // The path and query must reach the server exactly as given, with nothing re-encoded.
    EXPECT_TRUE(Server.GetReceived()[0].starts_with(
        "GET /DONKI/WS/get/FLR?startDate=2017-09-04&endDate=2017-09-16 HTTP/1.1\r\n"));
    EXPECT_EQ(Client.NumPending(), 0);
}

TEST(CurlHttpClient, OtherCodesArriveAsAnswers)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FVlLoopbackServer Server(std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnada"));
    const std::optional<FHttpResponse> Response = Fetch(Client, Server, Server.Url("/x"), 30.0);
    ASSERT_TRUE(Response.has_value());
    // Success means that an answer arrived, not that its status was good, so callers have to look
    // at ResponseCode as well.
    EXPECT_TRUE(Response->bSucceeded);
    EXPECT_EQ(Response->ResponseCode, 404);
}

TEST(CurlHttpClient, ASilentServerTimesOut)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FVlLoopbackServer Server(std::nullopt);
    // The timeout is a tenth of a second, so it expires before the loop runs out. The failure
    // still arrives through the completion, with code 0 and an empty body.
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
    FVlLoopbackServer Server(std::nullopt);
    // libcurl itself can read file URLs, so the limit to web addresses has to come from the
    // client. The refusal is delivered as a failed response; the server is there because Fetch
    // needs one.
    const std::optional<FHttpResponse> Response = Fetch(Client, Server, "file:///etc/passwd", 5.0);
    ASSERT_TRUE(Response.has_value());
    EXPECT_FALSE(Response->bSucceeded);
    EXPECT_TRUE(Response->Body.empty());
}

TEST(CurlHttpClient, CompletionsArriveFromTheTickerAndItStopsWhenIdle)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FVlLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]"));
    std::optional<FHttpResponse> Result;
    Client.Get(Server.Url("/t"), 30.0, [&Result](const FHttpResponse& Response) { Result = Response; });
    EXPECT_FALSE(Result.has_value()) << "never inside Get";
    // Get has put the client's callback on the ticker, which will drive the transfer.
    EXPECT_EQ(Ticker.NumTickers(), 1);
    TickUntilAnswered(Ticker, Client, Server, Result);
    ASSERT_TRUE(Result.has_value());
    EXPECT_EQ(Result->Body, "[]");
    // One more tick lets the callback find nothing pending and take itself off the ticker.
    Ticker.Tick(0.016f);
    EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(CurlHttpClient, ATickerResetDoesNotStrandLaterRequests)
{
    FTSTicker Ticker;
    FCurlHttpClient Client(Ticker);
    FVlLoopbackServer Server(std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok"));
    Client.Get(Server.Url("/antes"), 30.0, [](const FHttpResponse&) {});
    // Drops the client's callback while the first request is still pending.
    Ticker.Reset();
    std::optional<FHttpResponse> Result;
    Client.Get(Server.Url("/despues"), 30.0, [&Result](const FHttpResponse& Response) { Result = Response; });
    // The second Get has to register again. A client that merely remembered being registered would
    // leave the count at 0, and neither request would advance.
    EXPECT_EQ(Ticker.NumTickers(), 1);
    TickUntilAnswered(Ticker, Client, Server, Result);
    ASSERT_TRUE(Result.has_value());
    EXPECT_EQ(Result->Body, "ok");
}
} // namespace
