#include "Platform/Http/FakeHttpClient.h"

#include <optional>
#include <utility>

void FFakeHttpClient::Get(const std::string& Url, double TimeoutSeconds, FHttpCompletion Completion)
{
    RequestedUrls.push_back(Url);
    Pending.push_back({{Url, TimeoutSeconds}, std::move(Completion)});
}

std::vector<FFakeHttpClient::FPendingRequest> FFakeHttpClient::GetPending() const
{
    std::vector<FPendingRequest> Infos;
    for (const FRequest& Request : Pending)
    {
        Infos.push_back(Request.Info);
    }
    return Infos;
}

template <typename FPredicate>
int32_t FFakeHttpClient::CompleteWhere(FPredicate&& ResponseFor)
{
    std::vector<std::pair<FRequest, FHttpResponse>> Answered;
    for (auto It = Pending.begin(); It != Pending.end();)
    {
        std::optional<FHttpResponse> Response = ResponseFor(It->Info);
        if (Response)
        {
            Answered.emplace_back(std::move(*It), std::move(*Response));
            It = Pending.erase(It);
        }
        else
        {
            ++It;
        }
    }
    for (auto& [Request, Response] : Answered)
    {
        if (Request.Completion)
        {
            Request.Completion(Response);
        }
    }
    return static_cast<int32_t>(Answered.size());
}

bool FFakeHttpClient::Complete(int32_t Index, const FHttpResponse& Response)
{
    if (Index < 0 || Index >= NumPending())
    {
        return false;
    }
    FRequest Request = std::move(Pending[static_cast<std::size_t>(Index)]);
    Pending.erase(Pending.begin() + Index);
    if (Request.Completion)
    {
        Request.Completion(Response);
    }
    return true;
}

int32_t FFakeHttpClient::CompleteMatching(const std::string& UrlFragment, const FHttpResponse& Response)
{
    return CompleteWhere([&](const FPendingRequest& Info) -> std::optional<FHttpResponse> {
        if (Info.Url.find(UrlFragment) == std::string::npos)
        {
            return std::nullopt;
        }
        return Response;
    });
}

int32_t FFakeHttpClient::FailAll()
{
    return CompleteWhere([](const FPendingRequest&) -> std::optional<FHttpResponse> { return Failure(); });
}

void FFakeHttpClient::Script(const std::string& UrlFragment, const FHttpResponse& Response)
{
    Scripts.push_back({UrlFragment, Response});
}

int32_t FFakeHttpClient::DeliverScripted()
{
    return CompleteWhere([this](const FPendingRequest& Info) -> std::optional<FHttpResponse> {
        for (const FScripted& Scripted : Scripts)
        {
            if (Info.Url.find(Scripted.UrlFragment) != std::string::npos)
            {
                return Scripted.Response;
            }
        }
        return std::nullopt;
    });
}
