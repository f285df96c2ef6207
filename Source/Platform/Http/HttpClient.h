#pragma once

// Asynchronous HTTP GET. A request returns at once; its completion runs later on the game thread,
// never inside Get itself, so a caller may start requests from anywhere, completions included.
//
//   FHttpModule::Get().Get(Url, 30.0, [](const FHttpResponse& Response) {
//       if (Response.bSucceeded && Response.ResponseCode == 200) { ... Response.Body ... }
//   });

#include <cstdint>
#include <string>

#include "Platform/Core/Delegates.h"

struct FHttpResponse
{
    // An HTTP answer arrived (of any code). False for no connection, a time-out, a refused URL.
    bool bSucceeded = false;
    // The status code of the answer; 0 without one.
    int32_t ResponseCode = 0;
    std::string Body;
};

using FHttpCompletion = TUniqueFunction<void(const FHttpResponse&)>;

class IHttpClient
{
public:
    virtual ~IHttpClient() = default;

    // Whether requests can be made at all; when false, Get still completes, with a failure.
    virtual bool IsAvailable() const = 0;

    // Starts a GET of Url that gives up after TimeoutSeconds in total. Completion runs exactly once.
    virtual void Get(const std::string& Url, double TimeoutSeconds, FHttpCompletion Completion) = 0;
};

// The process's HTTP client: libcurl pumped from the core ticker, unless a test put another in.
struct FHttpModule
{
    static IHttpClient& Get();

    // Makes Client the process's client until called again with null. The caller keeps ownership.
    static void SetClientOverride(IHttpClient* Client);
};
