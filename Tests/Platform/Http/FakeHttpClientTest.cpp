/*
 * Checks the in-memory HTTP client, which holds requests until the test answers them by index, by
 * URL fragment, from a script or by failing them all. Completions run inside the answering call,
 * so results are checked right after it. The last test puts the fake in place of the module's
 * client and takes it out again.
 */
#include "Platform/Http/FakeHttpClient.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct FRecorder
{
    std::vector<FHttpResponse> Responses;
    FHttpCompletion Completion()
    {
        // The callback points at this recorder, so the recorder must stay in place until its
        // requests have been answered.
        return [this](const FHttpResponse& Response) { Responses.push_back(Response); };
    }
};

TEST(FakeHttpClient, RequestsWaitUntilAnswered)
{
    FFakeHttpClient Client;
    FRecorder Recorder;
    Client.Get("https://example.org/DONKI/WS/get/FLR?startDate=a", 30.0, Recorder.Completion());
    Client.Get("https://example.org/DONKI/WS/get/CME?startDate=a", 30.0, Recorder.Completion());
    ASSERT_EQ(Client.NumPending(), 2);
    EXPECT_EQ(Client.GetPending()[1].TimeoutSeconds, 30.0);
    EXPECT_TRUE(Recorder.Responses.empty());

    // Only the second URL contains "/CME?", so one request is answered and the FLR request stays
    // pending.
    EXPECT_EQ(Client.CompleteMatching("/CME?", FFakeHttpClient::Ok("[]")), 1);
    ASSERT_EQ(Recorder.Responses.size(), 1u);
    EXPECT_TRUE(Recorder.Responses[0].bSucceeded);
    EXPECT_EQ(Recorder.Responses[0].ResponseCode, 200);
    EXPECT_EQ(Recorder.Responses[0].Body, "[]");

    // Indexes refer to the requests still pending, so 0 is now the FLR request. Once it is
    // answered the list is empty, and the same index is refused.
    EXPECT_TRUE(Client.Complete(0, FFakeHttpClient::Ok("Not Found", 404)));
    EXPECT_EQ(Recorder.Responses[1].ResponseCode, 404);
    EXPECT_FALSE(Client.Complete(0, FFakeHttpClient::Ok("")));
    // The URL record keeps answered requests.
    EXPECT_EQ(Client.GetRequestedUrls().size(), 2u);
}

TEST(FakeHttpClient, ScriptedAnswersAndFailures)
{
    FFakeHttpClient Client;
    // A script only stores the answer; matching requests stay pending until DeliverScripted is
    // called.
    Client.Script("/FLR?", FFakeHttpClient::Ok("[{}]"));
    FRecorder Recorder;
    Client.Get("u/FLR?x", 1.0, Recorder.Completion());
    Client.Get("u/SEP?x", 1.0, Recorder.Completion());
    EXPECT_EQ(Client.DeliverScripted(), 1);
    EXPECT_EQ(Client.NumPending(), 1);
    EXPECT_EQ(Client.FailAll(), 1);
    ASSERT_EQ(Recorder.Responses.size(), 2u);
    EXPECT_EQ(Recorder.Responses[0].Body, "[{}]");
    EXPECT_FALSE(Recorder.Responses[1].bSucceeded);
    EXPECT_EQ(Recorder.Responses[1].ResponseCode, 0);
}

TEST(FakeHttpClient, CompletionsMayStartNewRequests)
{
    FFakeHttpClient Client;
    int32_t Completed = 0;
    Client.Get("first", 1.0, [&](const FHttpResponse&) {
        ++Completed;
        Client.Get("second", 1.0, [&](const FHttpResponse&) { ++Completed; });
    });
    // Counts only the request that was pending when the call began. The one started by its
    // completion waits for the next call; otherwise a callback that always retries would keep
    // FailAll running forever.
    EXPECT_EQ(Client.FailAll(), 1);
    EXPECT_EQ(Client.NumPending(), 1);
    EXPECT_EQ(Client.FailAll(), 1);
    EXPECT_EQ(Completed, 2);
}

TEST(FakeHttpClient, TheModuleUsesTheOverride)
{
    FFakeHttpClient Client;
    FHttpModule::SetClientOverride(&Client);
    EXPECT_EQ(&FHttpModule::Get(), &Client);
    // The override is a plain pointer to a local, so it has to be cleared before Client goes out
    // of scope.
    FHttpModule::SetClientOverride(nullptr);
    EXPECT_NE(&FHttpModule::Get(), &Client);
}
} // namespace
