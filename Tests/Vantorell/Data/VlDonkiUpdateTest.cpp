// The network update of the real-data source, against the scriptable fake transport and against a
// DONKI-shaped server on 127.0.0.1 reached through the real libcurl client.

#include "Vantorell/Data/VlRealDataSource.h"

#include "Platform/Core/Log.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/Paths.h"
#include "Platform/Http/CurlHttpClient.h"
#include "Platform/Http/FakeHttpClient.h"
#include "Support/VlLoopbackServer.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// The update window ends on the day of Now and starts LiveDays earlier. With 30 days, 2026-12-19
// gives 2026-11-19, the two dates written out in Days and in the cache file names below, so the
// three must change together.
const FDateTime Now(2026, 12, 19, 1, 30, 0);
const char* const Days = "startDate=2026-11-19&endDate=2026-12-19";
// One flare with an identifier and a start time. The final newline matters: the tests compare the
// cached file with this text, so trimming the body before saving would show up as a difference.
const char* const FlareAnswer = "[{\"flrID\":\"a\",\"beginTime\":\"2026-12-01T10:00Z\",\"classType\":\"M1.0\"}]\n";

// Uses the given client as the process's HTTP client while it lives.
class FHttpOverride
{
public:
    // Only the client's address is handed over, so the client must outlive this object. The
    // destructor clears the override instead of restoring an earlier one, so two of these must not
    // be nested.
    explicit FHttpOverride(IHttpClient& Client) { FHttpModule::SetClientOverride(&Client); }
    ~FHttpOverride() { FHttpModule::SetClientOverride(nullptr); }
};

// Records the callback's calls.
struct FCompletions
{
    // One entry per call, so a single comparison checks both how often the callback ran and what
    // it reported: {2} means one call with two answers saved.
    std::vector<int32_t> Calls;
    TUniqueFunction<void(int32_t)> Callback()
    {
        // The lambda holds a pointer to this object, so it must stay in place and alive until the
        // last pending request has finished.
        return [this](int32_t Saved) { Calls.push_back(Saved); };
    }
};

// Returns a marker text when the file cannot be read, so that a missing file is not mistaken for
// an empty one in a comparison.
std::string ReadFile(const std::string& Path)
{
    std::string Text;
    return FFileHelper::LoadFileToString(Text, Path) ? Text : std::string("<missing>");
}

class VlDonkiUpdateFake : public testing::Test
{
protected:
    // Builds the path an answer is cached under: type, first day and last day joined by
    // underscores. The days are fixed to the window that Now and the default LiveDays give.
    std::string CacheFile(const char* Type) const
    {
        return Tree.Path(std::string("Saved/DatosReales/donki/") + Type + "_2026-11-19_2026-12-19.json");
    }

    FVlTempTree Tree;
    FFakeHttpClient Http;
    // Declared after Http so that it is destroyed before it; the module then never points to a
    // client that is already gone.
    FHttpOverride Override{Http};
    FLogCapture Capture{false};
    FCompletions Done;
};

TEST_F(VlDonkiUpdateFake, WithoutHttpTheCallbackRunsAtOnceWithNothingSaved)
{
    // The client is switched off before the request, so there is nothing to wait for: the callback
    // must have run by the time RequestDonkiUpdateAt returns, and no URL may have been recorded.
    Http.SetAvailable(false);
    FVlRealDataSource().RequestDonkiUpdateAt(Now, Done.Callback());
    EXPECT_EQ(Done.Calls, std::vector<int32_t>{0});
    EXPECT_TRUE(Http.GetRequestedUrls().empty());
}

TEST_F(VlDonkiUpdateFake, OneRequestPerTypeForTheLastLiveDays)
{
    FVlRealDataSource Source;
    Source.BaseUrl = "https://donki.test/DONKI/WS/get";
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    // Compared as an ordered list, so the requests must go out in the order of the default event
    // types, one each and all with the same days.
    std::vector<std::string> Expected;
    for (const char* Type : {"FLR", "CME", "CMEAnalysis", "SEP", "IPS", "GST", "notifications", "WSAEnlilSimulations"})
    {
        Expected.push_back(std::string("https://donki.test/DONKI/WS/get/") + Type + "?" + Days);
    }
    EXPECT_EQ(Http.GetRequestedUrls(), Expected);
    for (const FFakeHttpClient::FPendingRequest& Request : Http.GetPending())
    {
        EXPECT_EQ(Request.TimeoutSeconds, 30.0);
    }
    // The cache folder already exists while the answers are still pending.
    EXPECT_TRUE(std::filesystem::is_directory(Tree.Path("Saved/DatosReales/donki")));
    EXPECT_TRUE(Done.Calls.empty());

    // One live day still gives a window of two dates, yesterday and today, because the start is
    // the end day minus LiveDays.
    Source.LiveDays = 1;
    EXPECT_EQ(Source.LiveWindow(Now), (FVlDonkiWindow{"2026-12-18", "2026-12-19"}));
}

TEST_F(VlDonkiUpdateFake, AcceptedAnswersAreCachedExactlyAsReceivedAndCounted)
{
    FVlRealDataSource Source;
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    struct FCase
    {
        const char* Type;
        FHttpResponse Response;
        bool bStored;
    };
    // Two of the eight answers are worth saving. GST carries a readable flare body under code 404,
    // and WSAEnlilSimulations gets a flare record under code 200, so neither a good body nor a
    // good code is enough by itself.
    const FCase Cases[] = {
        {"FLR", FFakeHttpClient::Ok(FlareAnswer), true},
        {"SEP", FFakeHttpClient::Ok(" []\n"), true},                                     // nothing happened
        {"CME", FFakeHttpClient::Ok("[ ]"), false},                                      // reads no record
        {"GST", FFakeHttpClient::Ok(FlareAnswer, 404), false},
        {"IPS", FFakeHttpClient::Ok("<html><body>502 Bad Gateway</body></html>"), false},
        {"notifications", FFakeHttpClient::Ok("{"), false},
        {"CMEAnalysis", FFakeHttpClient::Failure(), false},
        {"WSAEnlilSimulations", FFakeHttpClient::Ok(FlareAnswer), false},               // not arrivals
    };
    // Answered last first: completions come in any order.
    for (int Index = 7; Index >= 0; --Index)
    {
        const FCase& Case = Cases[Index];
        // Checked before each answer, so seven finished requests must not trigger the callback; it
        // runs once, after the eighth.
        EXPECT_TRUE(Done.Calls.empty()) << "before " << Case.Type;
        // The slash and question mark pin down the whole type name: a bare "CME" would also match
        // the CMEAnalysis request. The expected 1 shows that one pending request was completed.
        EXPECT_EQ(Http.CompleteMatching(std::string("/") + Case.Type + "?", Case.Response), 1) << Case.Type;
    }
    EXPECT_EQ(Done.Calls, std::vector<int32_t>{2});
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Type);
        EXPECT_EQ(FPaths::FileExists(CacheFile(Case.Type)), Case.bStored);
        // No temporary file may stay behind, whether the answer was stored or refused.
        EXPECT_FALSE(FPaths::FileExists(CacheFile(Case.Type) + ".tmp"));
    }
    EXPECT_EQ(ReadFile(CacheFile("FLR")), FlareAnswer);
    EXPECT_EQ(ReadFile(CacheFile("SEP")), " []\n");
    // An HTTP error code and a failed transfer end in the same message, which names the type and
    // says that the seed is used.
    EXPECT_TRUE(Capture.Contains("Datos reales: DONKI GST no disponible (sin red o error); se usa la semilla."));
    EXPECT_TRUE(Capture.Contains("Datos reales: DONKI CMEAnalysis no disponible (sin red o error); se usa la semilla."));
    // IPS did answer with code 200, so its HTML page is refused without being reported as
    // unavailable.
    EXPECT_FALSE(Capture.Contains("DONKI IPS"));
}

TEST_F(VlDonkiUpdateFake, NewAnswerReplacesTheCachedOneAndAFailedWriteKeepsIt)
{
    // Both files carry the names this update will write to, so the test sees replacement and not
    // just creation.
    Tree.WriteFile("Saved/DatosReales/donki/FLR_2026-11-19_2026-12-19.json", "[\"older\"]");
    Tree.WriteFile("Saved/DatosReales/donki/SEP_2026-11-19_2026-12-19.json", "[\"older\"]");
    // The write of SEP cannot even start: its temporary name is taken by a folder.
    std::filesystem::create_directories(CacheFile("SEP") + ".tmp");
    FVlRealDataSource Source;
    Source.EventTypes = {"FLR", "SEP"};
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    Http.CompleteMatching("/FLR?", FFakeHttpClient::Ok(FlareAnswer));
    Http.CompleteMatching("/SEP?", FFakeHttpClient::Ok("[]"));
    // SEP's answer was acceptable but could not be written. The count is therefore of files saved,
    // not of good answers, and a failed write still counts as finished, or the callback would
    // never run.
    EXPECT_EQ(Done.Calls, std::vector<int32_t>{1});
    EXPECT_EQ(ReadFile(CacheFile("FLR")), FlareAnswer);
    // The new text goes to the temporary name first, so a write that fails there leaves the older
    // answer whole.
    EXPECT_EQ(ReadFile(CacheFile("SEP")), "[\"older\"]");
    EXPECT_TRUE(Capture.Contains("no se pudo guardar"));
}

TEST_F(VlDonkiUpdateFake, UpdateOutlivesItsSource)
{
    // Held by pointer so that the test can destroy the source while its request is still pending.
    // The completion must therefore carry what it needs, such as the cache path, and not reach
    // back into the source.
    auto Source = std::make_shared<FVlRealDataSource>();
    Source->EventTypes = {"FLR"};
    Source->RequestDonkiUpdateAt(Now, Done.Callback());
    Source.reset();
    Http.CompleteMatching("/FLR?", FFakeHttpClient::Ok(FlareAnswer));
    EXPECT_EQ(Done.Calls, std::vector<int32_t>{1});
    EXPECT_EQ(ReadFile(CacheFile("FLR")), FlareAnswer);
}

TEST_F(VlDonkiUpdateFake, TypesThatCannotBeRequestedStillCountDown)
{
    FVlRealDataSource Source;
    // Two of these would change the path or the query of the URL, so just FLR is requested. The
    // refused ones must still be taken off the count, or the callback would wait for answers that
    // never come.
    Source.EventTypes = {"../../etc", "FLR", "SEP&x=1"};
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    ASSERT_EQ(Http.GetRequestedUrls().size(), 1u);
    // The refused types must not end the update early either: FLR is still pending here.
    EXPECT_TRUE(Done.Calls.empty());
    Http.FailAll();
    EXPECT_EQ(Done.Calls, std::vector<int32_t>{0});

    // With every type refused nothing is pending, so the callback runs within the call. Done is
    // not reset between the parts of this test, hence the growing list of zeros.
    Source.EventTypes = {"?"};
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    EXPECT_EQ(Done.Calls, (std::vector<int32_t>{0, 0}));

    // An empty list has no request whose end could trigger the callback, so this case must be
    // reported directly as well.
    Source.EventTypes.clear();
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    EXPECT_EQ(Done.Calls, (std::vector<int32_t>{0, 0, 0}));
}

// A DONKI-shaped server on 127.0.0.1, advanced by hand: each request gets the reply stored for its
// event type (the last path segment), or a 404 page.
class FDonkiServer
{
public:
    bool IsListening() const { return Server.IsListening(); }
    std::string BaseUrl() const { return Server.Url("/DONKI/WS/get"); }

    // A second answer for the same type replaces the first.
    void Answer(const std::string& Type, int Code, const std::string& Body) { Replies[Type] = {Code, Body}; }

    // Accepts, reads and answers whatever is ready, without waiting.
    void Pump() { Server.Pump(); }

    std::vector<std::string> RequestLines() const
    {
        std::vector<std::string> Lines;
        for (const std::string& Request : Server.GetReceived())
        {
            // Keeps the text before the first line break, for example "GET
            // /DONKI/WS/get/FLR?startDate=... HTTP/1.1", and drops the headers, which depend on
            // the client.
            Lines.push_back(Request.substr(0, Request.find("\r\n")));
        }
        return Lines;
    }

private:
    std::string Respond(const std::string& Request) const
    {
        // "GET /DONKI/WS/get/FLR?startDate=... HTTP/1.1"
        const std::string Target = Request.substr(4, Request.find(' ', 4) - 4);
        // Without a question mark, find returns npos and the whole target is kept as the path.
        const std::string Path = Target.substr(0, Target.find('?'));
        // "/DONKI/WS/get/FLR" gives "FLR". If there were no slash, npos + 1 wraps to 0 and the
        // whole path would be taken.
        const std::string Type = Path.substr(Path.rfind('/') + 1);
        const auto Found = Replies.find(Type);
        const auto [Code, Body] = Found != Replies.end() ? Found->second : std::pair<int, std::string>{404, "no"};
        // Content-Length counts bytes, as Body.size() does, so text outside ASCII is measured
        // correctly. The empty line ends the headers, and the body follows unchanged.
        return "HTTP/1.1 " + std::to_string(Code) + (Code == 200 ? " OK" : " Error") +
               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(Body.size()) +
               "\r\nConnection: close\r\n\r\n" + Body;
    }

    // Declared before Server, whose reply function reads it through this, so it is built earlier
    // and destroyed later. Because of that captured pointer, an object of this class must not be
    // copied or moved.
    std::map<std::string, std::pair<int, std::string>> Replies;
    FVlLoopbackServer Server{
        FVlLoopbackServer::FReplyFn([this](const std::string& Request) { return std::optional(Respond(Request)); })};
};

TEST(VlDonkiUpdateLocalServer, AnswersOfALocalServiceAreCachedAsReceived)
{
    FVlTempTree Tree;
    FLogCapture Capture(false);
    FTSTicker Ticker;
    FCurlHttpClient Http(Ticker);
    // The order of these locals matters: on leaving, the override is cleared first, then the
    // client goes, and last the ticker it was built on.
    FHttpOverride Override(Http);
    FDonkiServer Server;
    ASSERT_TRUE(Server.IsListening());
    // Holds line breaks, an escaped character and the same letter as raw UTF-8 bytes. Parsing and
    // writing the JSON again would likely alter one of them, so equality shows that the received
    // bytes were stored.
    const std::string Flares = "[\n{\"flrID\":\"2026-12-01T10:00:00-FLR-001\",\"beginTime\":\"2026-12-01T10:00Z\","
                               "\"classType\":\"X1.0\",\"note\":\"a\\u00f1o \xC3\xB1\"}\n]";
    Server.Answer("FLR", 200, Flares);
    Server.Answer("SEP", 200, "[]");
    Server.Answer("CME", 200, "[ ]");
    Server.Answer("IPS", 200, "<!DOCTYPE html><html><body>Service down</body></html>");
    // GST is not served: 404.

    FVlRealDataSource Source;
    Source.BaseUrl = Server.BaseUrl();
    Source.EventTypes = {"FLR", "SEP", "CME", "IPS", "GST"};
    FCompletions Done;
    Source.RequestDonkiUpdateAt(Now, Done.Callback());
    // Frames by hand: the ticker pumps the client, the test pumps the server; the only waits are
    // on the sockets, bounded.
    for (int Frame = 0; Frame < 2000 && Done.Calls.empty(); ++Frame)
    {
        // Each round gives both sides a turn on this one thread; without the server's Pump the
        // client would wait for a reply that nobody sends. After 2000 rounds the loop gives up and
        // the check below fails instead of hanging.
        Ticker.Tick(0.016f);
        Server.Pump();
        Http.WaitForActivity(10);
    }
    // FLR and SEP are saved; the blank-filled list, the HTML page and the 404 are not. All five
    // must finish before the callback runs.
    ASSERT_EQ(Done.Calls, std::vector<int32_t>{2});

    const auto Cached = [&Tree](const char* Type) {
        return Tree.Path(std::string("Saved/DatosReales/donki/") + Type + "_2026-11-19_2026-12-19.json");
    };
    EXPECT_EQ(ReadFile(Cached("FLR")), Flares);
    EXPECT_EQ(ReadFile(Cached("SEP")), "[]");
    EXPECT_FALSE(FPaths::FileExists(Cached("CME")));
    EXPECT_FALSE(FPaths::FileExists(Cached("IPS")));
    EXPECT_FALSE(FPaths::FileExists(Cached("GST")));
    EXPECT_TRUE(Capture.Contains("Datos reales: DONKI GST no disponible (sin red o error); se usa la semilla."));

    std::vector<std::string> Lines = Server.RequestLines();
    // The requests may reach the server in any order. After sorting, CME comes first among CME,
    // FLR, GST, IPS and SEP, so the front line is predictable.
    std::sort(Lines.begin(), Lines.end());
    EXPECT_EQ(Lines.front(), std::string("GET /DONKI/WS/get/CME?") + Days + " HTTP/1.1");

    // The next load sees the update's window in the cache.
    const std::vector<FVlDonkiWindow> Windows = Source.ListDonkiWindows();
    EXPECT_NE(std::find(Windows.begin(), Windows.end(), FVlDonkiWindow{"2026-11-19", "2026-12-19"}), Windows.end());
    bool bFromCache = false;
    // The flag starts as false, so the true expected next must have been set by this call.
    EXPECT_EQ(Source.FindDonkiFile("SEP", {"2026-11-19", "2026-12-19"}, bFromCache), Cached("SEP"));
    EXPECT_TRUE(bFromCache);
}
} // namespace
