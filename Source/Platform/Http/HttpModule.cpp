#include "Platform/Http/HttpClient.h"

#include "Platform/Http/CurlHttpClient.h"

namespace
{
IHttpClient*& ClientOverride()
{
    static IHttpClient* Client = nullptr;
    return Client;
}
} // namespace

IHttpClient& FHttpModule::Get()
{
    if (ClientOverride() != nullptr)
    {
        return *ClientOverride();
    }
    static FCurlHttpClient Client;
    return Client;
}

void FHttpModule::SetClientOverride(IHttpClient* Client)
{
    ClientOverride() = Client;
}
