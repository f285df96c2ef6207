#pragma once

// IHttpClient on libcurl's multi interface. Transfers advance only when Pump runs: while any
// request is pending, a callback on the core ticker pumps once a frame, so completions arrive on
// the game thread and no thread is started. Only http and https addresses are fetched, answers
// are limited to MaxBodyBytes, and redirects are followed within those two schemes.

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/Core/Ticker.h"
#include "Platform/Http/HttpClient.h"

class FCurlHttpClient : public IHttpClient
{
public:
    static constexpr std::size_t MaxBodyBytes = 64u * 1024u * 1024u;

    // Pumps from Ticker (the core ticker by default) while requests are pending.
    explicit FCurlHttpClient(FTSTicker& Ticker = FTSTicker::GetCoreTicker());
    // Pending requests are abandoned: their completions never run.
    ~FCurlHttpClient() override;

    FCurlHttpClient(const FCurlHttpClient&) = delete;
    FCurlHttpClient& operator=(const FCurlHttpClient&) = delete;

    bool IsAvailable() const override;
    void Get(const std::string& Url, double TimeoutSeconds, FHttpCompletion Completion) override;

    // Advances the transfers without waiting and runs the completions of those that ended.
    void Pump();

    // Waits until a transfer has something to do or MaxWaitMilliseconds pass (for tools and
    // tests that drive the client by hand instead of through the ticker).
    void WaitForActivity(int MaxWaitMilliseconds);

    int32_t NumPending() const;

private:
    struct FRequest;

    void EnsureTicking();
    bool TickPump(float DeltaSeconds);

    void* Multi = nullptr; // CURLM*
    std::vector<std::unique_ptr<FRequest>> Requests;
    FTSTicker& Ticker;
    FTSTicker::FDelegateHandle TickerHandle;
    std::weak_ptr<int> TickerToken;
    bool bTicking = false;
};
