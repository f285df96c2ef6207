/*
 * Holds the DONKI settings, finds stored answers on disk and downloads new ones into a cache
 * folder. Lookups try the cache before the seed folder in the project content, so a saved answer
 * takes the place of the seed copy for the same type and window. LoadConfig overrides the
 * constructor's defaults and has to run before any lookup or update that should use the configured
 * values. An update sends one request per event type; the requests share one counter, an answer is
 * checked before it is written, and the last to finish reports how many were saved.
 */
#include "Vantorell/Data/VlRealDataSource.h"

#include "Platform/Config/ConfigFile.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Files/FileManager.h"
#include "Platform/Files/Paths.h"
#include "Platform/Http/HttpClient.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Data/VlDonki.h"
#include "Vantorell/Data/VlDonkiUpdateState.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace
{
constexpr const char* ConfigRelativePath = "Config/DatosReales.local.ini";
constexpr const char* EnlilType = "WSAEnlilSimulations";

// Gate for event types before they enter a file name or an address. Separators, dots and
// underscores are refused, so a type stays one piece of the stored name. The cast is needed
// because isalpha is undefined for negative char values.
bool IsAsciiLetters(std::string_view Text)
{
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)); });
}

// "YYYY-MM-DD" naming a real calendar day.
bool IsDayString(std::string_view Text)
{
    // The length test comes first, since the indexing and the substr calls below rely on ten
    // characters. Validate then refuses well-formed dates that do not exist, such as 2017-02-30.
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-')
    {
        return false;
    }
    for (std::size_t Index : {0, 1, 2, 3, 5, 6, 8, 9})
    {
        if (!std::isdigit(static_cast<unsigned char>(Text[Index])))
        {
            return false;
        }
    }
    return FDateTime::Validate(VlString::Atoi(Text.substr(0, 4)), VlString::Atoi(Text.substr(5, 2)),
                               VlString::Atoi(Text.substr(8, 2)), 0, 0, 0, 0);
}

bool IsWindowOfDays(const FVlDonkiWindow& Window)
{
    return IsDayString(Window.Start) && IsDayString(Window.End);
}

// A file name the series may have: letters, digits, "_" and "-".
bool IsPlainName(std::string_view Name)
{
    return !Name.empty() && std::all_of(Name.begin(), Name.end(), [](char C) {
        return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '-';
    });
}

// Lookup and saving both build the name here, so a change applies to both; ListDonkiWindows takes
// the same pattern apart and must follow it. The type is a view that may lack a terminating zero,
// hence the explicit length.
std::string DonkiFileName(std::string_view EventType, const FVlDonkiWindow& Window)
{
    return VlString::Printf("%.*s_%s_%s.json", static_cast<int>(EventType.size()), EventType.data(),
                            Window.Start.c_str(), Window.End.c_str());
}

// Percent-encodes everything but the unreserved characters of an address.
std::string UrlEncode(std::string_view Text)
{
    std::string Encoded;
    for (char C : Text)
    {
        // Unsigned, so that a byte above 127 prints as two hex digits: 0xC3 becomes "%C3", and a
        // space becomes "%20".
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (std::isalnum(Byte) || C == '-' || C == '.' || C == '_' || C == '~')
        {
            Encoded.push_back(C);
        }
        else
        {
            Encoded += VlString::Printf("%%%02X", Byte);
        }
    }
    return Encoded;
}

void LogUnavailable(const std::string& EventType)
{
    UE_LOG(LogVantorell, Log, "Datos reales: DONKI %s no disponible (sin red o error); se usa la semilla.",
           EventType.c_str());
}

// One finished request: caches an acceptable answer and counts it down in the update.
void HandleDonkiAnswer(FVlDonkiUpdateState& State, const std::string& EventType, const std::string& CachePath,
                       const FHttpResponse& Response)
{
    // Only a 200 answer has its body examined. A body that fails the check is dropped without a
    // log line and without a write, so whatever CachePath already holds stays.
    if (!Response.bSucceeded || Response.ResponseCode != 200)
    {
        LogUnavailable(EventType);
    }
    else if (FVlRealDataSource::IsAcceptableDonkiAnswer(EventType, Response.Body))
    {
        if (FFileHelper::SaveStringToFile(Response.Body, CachePath))
        {
            ++State.Saved;
        }
        else
        {
            UE_LOG(LogVantorell, Log, "Datos reales: no se pudo guardar %s; se mantiene la copia anterior.",
                   CachePath.c_str());
        }
    }
    // Reached on every path and only after Saved was raised, because the last call passes Saved to
    // the completion callback. Skipping it for a failed answer would keep Pending above 0 and the
    // callback would not run.
    State.FinishOne();
}

// Non-empty value of a key; false for an absent or empty one (both leave the setting alone).
bool GetNonEmpty(const FConfigFile& Config, std::string_view Section, std::string_view Key, std::string& Out)
{
    std::string Value;
    if (!Config.GetString(Section, Key, Value) || VlString::Trim(Value).empty())
    {
        return false;
    }
    Out = std::move(Value);
    return true;
}

// "Eventos": comma-separated types; plain-letter items only, and the Mars arrivals always.
std::vector<std::string> ParseEventList(std::string_view Value)
{
    // The value "FLR, CME,,G-1" gives FLR, CME and WSAEnlilSimulations: the empty piece is skipped
    // silently and "G-1" is logged and dropped. The result is not empty even when no item is
    // usable.
    std::vector<std::string> Types;
    for (const std::string& Piece : VlString::Split(Value, ","))
    {
        std::string Item = VlString::Trim(Piece);
        if (Item.empty())
        {
            continue;
        }
        if (!IsAsciiLetters(Item))
        {
            UE_LOG(LogVantorell, Log, "Datos reales: tipo de evento \"%s\" no valido en Eventos; se ignora.",
                   Item.c_str());
            continue;
        }
        Types.push_back(std::move(Item));
    }
    const bool bHasEnlil = std::any_of(Types.begin(), Types.end(), [](const std::string& Type) {
        return VlString::EqualsIgnoreCase(Type, EnlilType);
    });
    if (!bHasEnlil)
    {
        Types.emplace_back(EnlilType);
    }
    return Types;
}
} // namespace

FVlRealDataSource::FVlRealDataSource()
    : BaseUrl(DefaultBaseUrl)
    , EventTypes(VlDonki::DefaultEventTypes())
{
}

// Applies each key on its own, so an absent, empty or rejected value leaves that one setting as it
// was. On a second call this means the value of the first call, not the default. False means that
// no file could be read and nothing changed.
bool FVlRealDataSource::LoadConfig()
{
    FConfigFile Config;
    const std::string Path = FPaths::Combine(FPaths::ProjectDir(), ConfigRelativePath);
    if (!FPaths::FileExists(Path) || !Config.Read(Path))
    {
        UE_LOG(LogVantorell, Log,
               "Datos reales: no hay Config/DatosReales.local.ini; se usan direcciones por defecto y la semilla.");
        return false;
    }
    std::string Value;
    if (GetNonEmpty(Config, "DONKI", "BaseUrl", Value))
    {
        BaseUrl = Value;
    }
    if (GetNonEmpty(Config, "DONKI", "DiasEnVivo", Value))
    {
        // Keeps the live window at one day or more: 0 or a negative number becomes 1, and a number
        // above MaxLiveDays becomes MaxLiveDays.
        LiveDays = std::clamp(VlString::Atoi(Value), 1, MaxLiveDays);
    }
    if (GetNonEmpty(Config, "DONKI", "EventoHistorico", Value))
    {
        // Expects "2017-09-01:2017-09-15", with blanks around either day allowed. Both days are
        // replaced together or not at all; a value without a colon is ignored without a log line.
        const std::size_t Colon = Value.find(':');
        if (Colon != std::string::npos)
        {
            const std::string Start = VlString::Trim(std::string_view(Value).substr(0, Colon));
            const std::string End = VlString::Trim(std::string_view(Value).substr(Colon + 1));
            if (IsDayString(Start) && IsDayString(End))
            {
                HistoricStart = Start;
                HistoricEnd = End;
            }
            else
            {
                UE_LOG(LogVantorell, Log,
                       "Datos reales: EventoHistorico \"%s\" no son dos dias AAAA-MM-DD; se usa %s:%s.",
                       Value.c_str(), HistoricStart.c_str(), HistoricEnd.c_str());
            }
        }
    }
    if (GetNonEmpty(Config, "DONKI", "Eventos", Value))
    {
        // Replaces the default list instead of adding to it.
        EventTypes = ParseEventList(Value);
    }
    if (GetNonEmpty(Config, "Cache", "Carpeta", Value))
    {
        CacheFolder = Value;
    }
    return true;
}

std::string FVlRealDataSource::SeedFolder()
{
    return FPaths::Combine(FPaths::ProjectContentDir(), "Datos", "NASA");
}

// A relative cache folder counts from the project folder, not from the working directory of the
// process; an absolute one is used where it points.
std::string FVlRealDataSource::CacheRoot() const
{
    if (FPaths::IsRelative(CacheFolder))
    {
        return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectDir(), CacheFolder));
    }
    return FPaths::ConvertRelativePathToFull(CacheFolder);
}

std::string FVlRealDataSource::FindDonkiFile(std::string_view EventType, const FVlDonkiWindow& Window,
                                             bool& bFromCache) const
{
    // Cleared before the checks, so every path except a cache hit reports false, including the
    // empty result for bad arguments or a missing file.
    bFromCache = false;
    if (!IsAsciiLetters(EventType) || !IsWindowOfDays(Window))
    {
        return {};
    }
    const std::string FileName = DonkiFileName(EventType, Window);
    const std::string CachePath = FPaths::Combine(CacheRoot(), "donki", FileName);
    if (FPaths::FileExists(CachePath))
    {
        bFromCache = true;
        return CachePath;
    }
    const std::string SeedPath = FPaths::Combine(SeedFolder(), "donki", FileName);
    return FPaths::FileExists(SeedPath) ? SeedPath : std::string();
}

// Looks in the seed folder only, since dose files have no cached copy here. The name check refuses
// dots and separators, so Name cannot lead out of the "radlab" folder; the extension is added
// below.
std::string FVlRealDataSource::FindRadLabFile(std::string_view Name) const
{
    if (!IsPlainName(Name))
    {
        return {};
    }
    const std::string Path = FPaths::Combine(SeedFolder(), "radlab", std::string(Name) + ".json");
    return FPaths::FileExists(Path) ? Path : std::string();
}

std::vector<FVlDonkiWindow> FVlRealDataSource::ListDonkiWindows() const
{
    // A set, so a window present in both the seed and the cache is listed once. Days have a fixed
    // width with the year first, so the text order of the keys is also their date order: by start,
    // then by end.
    std::set<std::string, VlString::FLessIgnoreCase> Keys;
    for (const std::string& Folder : {FPaths::Combine(SeedFolder(), "donki"), FPaths::Combine(CacheRoot(), "donki")})
    {
        // The FLR file stands for its whole window: a window that has only files of other types is
        // not listed.
        for (const std::string& FileName : FFileManager::FindFiles(Folder, "FLR_*.json"))
        {
            // "FLR_2017-09-01_2017-09-15.json" splits into the type and two days; the days contain
            // hyphens but no underscore, so a proper name has exactly three parts.
            const std::vector<std::string> Parts = VlString::Split(FPaths::GetBaseFilename(FileName), "_");
            // Only windows of real days: any other name would become a window no answer matches.
            if (Parts.size() == 3 && IsWindowOfDays({Parts[1], Parts[2]}))
            {
                Keys.insert(Parts[1] + "_" + Parts[2]);
            }
        }
    }
    std::vector<FVlDonkiWindow> Windows;
    Windows.reserve(Keys.size());
    for (const std::string& Key : Keys)
    {
        const std::size_t Underscore = Key.find('_');
        Windows.push_back({Key.substr(0, Underscore), Key.substr(Underscore + 1)});
    }
    return Windows;
}

bool FVlRealDataSource::IsAcceptableDonkiAnswer(std::string_view EventType, std::string_view Body)
{
    const std::string Trimmed = VlString::Trim(Body);
    if (Trimmed.empty() || Trimmed.front() != '[')
    {
        return false;
    }
    // Tested apart because ParseResponse returns 0 for an empty array as well as for unreadable
    // text. No events in a window is a valid answer and worth caching; an error page or a JSON
    // object is not.
    if (Trimmed == "[]")
    {
        return true;
    }
    std::vector<FVlSpaceWeatherEvent> Events;
    return VlDonki::ParseResponse(EventType, Body, Events) > 0;
}

// Both end days are included, so the window names LiveDays + 1 dates: with LiveDays 7, 2017-09-10
// gives 2017-09-03 to 2017-09-10.
FVlDonkiWindow FVlRealDataSource::LiveWindow(FDateTime NowUtc) const
{
    const FDateTime First = NowUtc - FTimespan::FromHours(24.0 * LiveDays);
    return {First.ToString("%Y-%m-%d"), NowUtc.ToString("%Y-%m-%d")};
}

void FVlRealDataSource::RequestDonkiUpdate(TUniqueFunction<void(int32_t)> OnComplete) const
{
    RequestDonkiUpdateAt(FDateTime::UtcNow(), std::move(OnComplete));
}

void FVlRealDataSource::RequestDonkiUpdateAt(FDateTime NowUtc, TUniqueFunction<void(int32_t)> OnComplete) const
{
    IHttpClient& Http = FHttpModule::Get();
    // Nothing to send, so the callback gets 0 before this call returns; callers must be ready for
    // that. An empty callback is allowed.
    if (!Http.IsAvailable() || EventTypes.empty())
    {
        if (OnComplete)
        {
            OnComplete(0);
        }
        return;
    }
    const FVlDonkiWindow Window = LiveWindow(NowUtc);
    // Shared by the requests only: the update outlives this source.
    const auto State = std::make_shared<FVlDonkiUpdateState>();
    // The full count is set before the first request goes out. Counting up inside the loop would
    // let an early answer or a skipped type bring Pending to 0 and report the end while other
    // types were still to be sent.
    State->Pending = static_cast<int32_t>(EventTypes.size());
    State->OnComplete = std::move(OnComplete);
    // Fixed once for the whole update, and the folder is created before any answer can try to save
    // into it.
    const std::string Folder = FPaths::Combine(CacheRoot(), "donki");
    FFileManager::MakeDirectory(Folder, true);
    for (const std::string& Type : EventTypes)
    {
        if (!IsAsciiLetters(Type))
        {
            // Never reaches an address or a file name, but still counts, so the update ends.
            LogUnavailable(Type);
            State->FinishOne();
            continue;
        }
        const std::string Url = VlString::Printf("%s/%s?startDate=%s&endDate=%s", BaseUrl.c_str(), UrlEncode(Type).c_str(),
                                                 UrlEncode(Window.Start).c_str(), UrlEncode(Window.End).c_str());
        std::string CachePath = FPaths::Combine(Folder, DonkiFileName(Type, Window));
        // The lambda owns copies of all it needs and does not capture this; its copy of State
        // keeps the counter and the callback alive until the answer has been handled.
        Http.Get(Url, RequestTimeoutSeconds,
                 [State, Type, CachePath = std::move(CachePath)](const FHttpResponse& Response) {
                     HandleDonkiAnswer(*State, Type, CachePath, Response);
                 });
    }
}
