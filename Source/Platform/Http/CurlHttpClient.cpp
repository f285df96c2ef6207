#include "Platform/Http/CurlHttpClient.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <curl/curl.h>

namespace
{
// curl_global_init is not thread-safe and must run once before any handle exists.
bool InitialiseCurlOnce()
{
    static const bool bInitialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return bInitialised;
}

long TimeoutMilliseconds(double TimeoutSeconds)
{
    if (!(TimeoutSeconds > 0.0))
    {
        return 1; // zero would mean "never time out" to curl
    }
    return static_cast<long>(std::clamp(std::ceil(TimeoutSeconds * 1000.0), 1.0, 24.0 * 3600.0 * 1000.0));
}
} // namespace

struct FCurlHttpClient::FRequest
{
    CURL* Easy = nullptr;
    FHttpCompletion Completion;
    FHttpResponse Response;
    bool bBodyTooLarge = false;
    // Set when the request could not even start; it completes, failed, at the next pump.
    bool bFailedToStart = false;

    static size_t Write(char* Data, size_t Size, size_t Count, void* UserData)
    {
        FRequest* Request = static_cast<FRequest*>(UserData);
        const size_t Bytes = Size * Count;
        if (Request->Response.Body.size() + Bytes > MaxBodyBytes)
        {
            Request->bBodyTooLarge = true;
            return 0; // makes curl end the transfer with an error
        }
        Request->Response.Body.append(Data, Bytes);
        return Bytes;
    }
};

FCurlHttpClient::FCurlHttpClient(FTSTicker& InTicker) : Ticker(InTicker)
{
    if (InitialiseCurlOnce())
    {
        Multi = curl_multi_init();
    }
}

FCurlHttpClient::~FCurlHttpClient()
{
    if (bTicking)
    {
        Ticker.RemoveTicker(TickerHandle);
    }
    for (const std::unique_ptr<FRequest>& Request : Requests)
    {
        if (Request->Easy)
        {
            curl_multi_remove_handle(static_cast<CURLM*>(Multi), Request->Easy);
            curl_easy_cleanup(Request->Easy);
        }
    }
    if (Multi)
    {
        curl_multi_cleanup(static_cast<CURLM*>(Multi));
    }
}

bool FCurlHttpClient::IsAvailable() const
{
    return Multi != nullptr;
}

void FCurlHttpClient::Get(const std::string& Url, double TimeoutSeconds, FHttpCompletion Completion)
{
    auto Request = std::make_unique<FRequest>();
    Request->Completion = std::move(Completion);
    CURL* Easy = Multi ? curl_easy_init() : nullptr;
    if (Easy == nullptr)
    {
        Request->bFailedToStart = true;
    }
    else
    {
        Request->Easy = Easy;
        curl_easy_setopt(Easy, CURLOPT_URL, Url.c_str());
        curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
        // Addresses come from a local configuration file: never let one reach file:// or others.
        curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, TimeoutMilliseconds(TimeoutSeconds));
        curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &FRequest::Write);
        curl_easy_setopt(Easy, CURLOPT_WRITEDATA, Request.get());
        curl_easy_setopt(Easy, CURLOPT_PRIVATE, Request.get());
        if (curl_multi_add_handle(static_cast<CURLM*>(Multi), Easy) != CURLM_OK)
        {
            curl_easy_cleanup(Easy);
            Request->Easy = nullptr;
            Request->bFailedToStart = true;
        }
    }
    Requests.push_back(std::move(Request));
    EnsureTicking();
}

void FCurlHttpClient::EnsureTicking()
{
    // The token dies with the ticker's copy of the callback, so a ticker Reset (tests do it
    // between cases) is noticed and the pump registered again.
    if (bTicking && !TickerToken.expired())
    {
        return;
    }
    bTicking = true;
    std::shared_ptr<int> Token = std::make_shared<int>(0);
    TickerToken = Token;
    TickerHandle = Ticker.AddTicker([this, Token](float DeltaSeconds) { return TickPump(DeltaSeconds); });
}

bool FCurlHttpClient::TickPump(float DeltaSeconds)
{
    Pump();
    if (Requests.empty())
    {
        bTicking = false;
        return false;
    }
    return true;
}

void FCurlHttpClient::Pump()
{
    if (Multi)
    {
        int Running = 0;
        curl_multi_perform(static_cast<CURLM*>(Multi), &Running);
    }

    // Collect first, complete afterwards: a completion may start new requests.
    std::vector<std::unique_ptr<FRequest>> Finished;
    for (auto It = Requests.begin(); It != Requests.end();)
    {
        if ((*It)->bFailedToStart)
        {
            Finished.push_back(std::move(*It));
            It = Requests.erase(It);
        }
        else
        {
            ++It;
        }
    }
    if (Multi)
    {
        int Left = 0;
        while (CURLMsg* Message = curl_multi_info_read(static_cast<CURLM*>(Multi), &Left))
        {
            if (Message->msg != CURLMSG_DONE)
            {
                continue;
            }
            CURL* Easy = Message->easy_handle;
            const CURLcode Result = Message->data.result;
            const auto Found = std::find_if(Requests.begin(), Requests.end(),
                                            [Easy](const std::unique_ptr<FRequest>& R) { return R->Easy == Easy; });
            if (Found == Requests.end())
            {
                continue;
            }
            FRequest& Request = **Found;
            long Code = 0;
            curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Code);
            Request.Response.ResponseCode = static_cast<int32_t>(Code);
            Request.Response.bSucceeded = Result == CURLE_OK && Code != 0;
            if (!Request.Response.bSucceeded)
            {
                Request.Response.Body.clear();
            }
            curl_multi_remove_handle(static_cast<CURLM*>(Multi), Easy);
            curl_easy_cleanup(Easy);
            Request.Easy = nullptr;
            Finished.push_back(std::move(*Found));
            Requests.erase(Found);
        }
    }
    for (const std::unique_ptr<FRequest>& Request : Finished)
    {
        if (Request->Completion)
        {
            Request->Completion(Request->Response);
        }
    }
}

void FCurlHttpClient::WaitForActivity(int MaxWaitMilliseconds)
{
    if (Multi && !Requests.empty())
    {
        curl_multi_poll(static_cast<CURLM*>(Multi), nullptr, 0, std::max(0, MaxWaitMilliseconds), nullptr);
    }
}

int32_t FCurlHttpClient::NumPending() const
{
    return static_cast<int32_t>(Requests.size());
}
