#pragma once

// A scriptable IHttpClient for tests: requests wait until the test answers them, either one by one
// or through scripted answers chosen by a fragment of the address. Nothing touches the network and
// nothing runs on a ticker: completions run inside the answering calls, on the test's thread.

#include <string>
#include <vector>

#include "Platform/Http/HttpClient.h"

class FFakeHttpClient : public IHttpClient
{
public:
    struct FPendingRequest
    {
        std::string Url;
        double TimeoutSeconds = 0.0;
    };

    bool IsAvailable() const override { return bAvailable; }
    void SetAvailable(bool bInAvailable) { bAvailable = bInAvailable; }

    void Get(const std::string& Url, double TimeoutSeconds, FHttpCompletion Completion) override;

    // Requests not answered yet, oldest first.
    std::vector<FPendingRequest> GetPending() const;
    int32_t NumPending() const { return static_cast<int32_t>(Pending.size()); }
    // Every address ever asked for, in order.
    const std::vector<std::string>& GetRequestedUrls() const { return RequestedUrls; }

    // Answers the pending request at Index (false when there is none).
    bool Complete(int32_t Index, const FHttpResponse& Response);
    // Answers every pending request whose address contains UrlFragment; returns how many.
    int32_t CompleteMatching(const std::string& UrlFragment, const FHttpResponse& Response);
    // Answers every pending request with a failure (no connection or time-out).
    int32_t FailAll();

    // From now on, requests whose address contains UrlFragment are answered with Response when
    // DeliverScripted runs. The first matching script wins.
    void Script(const std::string& UrlFragment, const FHttpResponse& Response);
    // Answers the pending requests that match a script; returns how many.
    int32_t DeliverScripted();

    static FHttpResponse Ok(std::string Body, int32_t Code = 200) { return {true, Code, std::move(Body)}; }
    static FHttpResponse Failure() { return {}; }

private:
    struct FRequest
    {
        FPendingRequest Info;
        FHttpCompletion Completion;
    };
    struct FScripted
    {
        std::string UrlFragment;
        FHttpResponse Response;
    };

    // Removes the matching requests first and completes them after, so completions may start more.
    template <typename FPredicate>
    int32_t CompleteWhere(FPredicate&& ResponseFor);

    std::vector<FRequest> Pending;
    std::vector<FScripted> Scripts;
    std::vector<std::string> RequestedUrls;
    bool bAvailable = true;
};
