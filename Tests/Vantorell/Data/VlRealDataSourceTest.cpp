/*
 * Checks the settings, file lookup and answer filter of the real-data source without any network.
 * Each test works in a temporary project folder: the configuration tests write an ini file there
 * and load it, and the file tests place seed files under Content and cached ones under Saved.
 * Values from the ini replace defaults only when they are usable, and lookups prefer the cache to
 * the seed. The last test checks the rule that decides which answer bodies may be cached.
 */
#include "Vantorell/Data/VlRealDataSource.h"

#include "Platform/Core/Log.h"
#include "Support/VlTempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using FTypes = std::vector<std::string>;

const char* IniPath = "Config/DatosReales.local.ini";

// A source configured from the given ini text inside a fresh project folder.
FVlRealDataSource Configured(const FVlTempTree& Tree, const std::string& Ini)
{
    // The file must be written before LoadConfig runs, since loading is what reads it. The tree is
    // passed in so that it stays alive for the caller's own path checks.
    Tree.WriteFile(IniPath, Ini);
    FVlRealDataSource Source;
    EXPECT_TRUE(Source.LoadConfig());
    return Source;
}

TEST(VlRealDataSourceConfig, DefaultsStandWithoutTheLocalFile)
{
    FVlTempTree Tree;
    FLogCapture Capture(false);
    FVlRealDataSource Source;
    // A missing file is reported by the result and a log line, and the defaults stay in place, so
    // the source can be used without any configuration.
    EXPECT_FALSE(Source.LoadConfig());
    EXPECT_TRUE(Capture.Contains("Datos reales: no hay Config/DatosReales.local.ini; se usan direcciones por defecto "
                                 "y la semilla.",
                                 ELogVerbosity::Log));
    EXPECT_EQ(Source.BaseUrl, "https://kauai.ccmc.gsfc.nasa.gov/DONKI/WS/get");
    EXPECT_EQ(Source.CacheFolder, "Saved/DatosReales");
    EXPECT_EQ(Source.LiveDays, 30);
    EXPECT_EQ(Source.HistoricStart, "2017-09-04");
    EXPECT_EQ(Source.HistoricEnd, "2017-09-16");
    EXPECT_EQ(Source.EventTypes, (FTypes{"FLR", "CME", "CMEAnalysis", "SEP", "IPS", "GST", "notifications",
                                         "WSAEnlilSimulations"}));
    EXPECT_EQ(Source.CacheRoot(), Tree.Path("Saved/DatosReales"));
}

TEST(VlRealDataSourceConfig, LiveDaysAreClampedToOneToSixty)
{
    struct FCase
    {
        const char* Value;
        int32_t Days;
    };
    // "muchos" holds no number and ends at the lower limit, while "12 dias" is read up to its
    // first non-digit. An empty value counts as not set and keeps the default 30 instead of being
    // clamped to 1.
    const FCase Cases[] = {{"0", 1}, {"-5", 1}, {"muchos", 1}, {"90", 60}, {"45", 45}, {"12 dias", 12}, {"", 30}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        FVlTempTree Tree;
        EXPECT_EQ(Configured(Tree, std::string("[DONKI]\nDiasEnVivo=") + Case.Value + "\n").LiveDays, Case.Days);
    }
}

TEST(VlRealDataSourceConfig, EventListKeepsLetterTypesAndAlwaysTheMarsArrivals)
{
    struct FCase
    {
        const char* Rule;
        const char* Value;
        FTypes Types;
    };
    // The arrivals type is appended at the end when it is absent. The check for it ignores case
    // but the given spelling is kept, so "wsaenlilsimulations" stays as written and no second
    // entry is added.
    const FCase Cases[] = {
        {"blanks and empty items dropped", " FLR ,, SEP ", {"FLR", "SEP", "WSAEnlilSimulations"}},
        {"arrivals named in other case not added again", "wsaenlilsimulations,FLR", {"wsaenlilsimulations", "FLR"}},
        {"duplicates of other types stay", "FLR,FLR", {"FLR", "FLR", "WSAEnlilSimulations"}},
        {"types that would reach a path or a query are skipped", "FLR,../../x,SEP&a=b,C M E,GST",
         {"FLR", "GST", "WSAEnlilSimulations"}},
        {"nothing valid leaves the arrivals", "1,2", {"WSAEnlilSimulations"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        FVlTempTree Tree;
        FLogCapture Capture(false);
        EXPECT_EQ(Configured(Tree, std::string("[DONKI]\nEventos=") + Case.Value + "\n").EventTypes, Case.Types);
    }
    FVlTempTree Tree;
    FLogCapture Capture(false);
    // The result is dropped on purpose; this part looks at the log line that names the refused
    // type.
    Configured(Tree, "[DONKI]\nEventos=FLR,../x\n");
    EXPECT_TRUE(Capture.Contains("Datos reales: tipo de evento \"../x\" no valido en Eventos; se ignora."));
}

TEST(VlRealDataSourceConfig, HistoricWindowTakesTwoValidDays)
{
    struct FCase
    {
        const char* Rule;
        const char* Value;
        const char* Start;
        const char* End;
    };
    // The window is replaced as a whole or not at all: with a valid start and a bad end, the start
    // keeps its default too. A value with a second colon splits at the first, leaving
    // "2003-11-06:x" as an end that is not a day.
    const FCase Cases[] = {
        {"two days", "2003-10-26:2003-11-06", "2003-10-26", "2003-11-06"},
        {"blanks around the days", " 2003-10-26 : 2003-11-06 ", "2003-10-26", "2003-11-06"},
        {"no colon changes nothing", "2003-10-26", "2017-09-04", "2017-09-16"},
        {"a path in a day is refused", "2003-10-26:../../etc", "2017-09-04", "2017-09-16"},
        {"not a calendar day", "2003-02-30:2003-03-02", "2017-09-04", "2017-09-16"},
        {"a second colon leaves an invalid end", "2003-10-26:2003-11-06:x", "2017-09-04", "2017-09-16"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        FVlTempTree Tree;
        FLogCapture Capture(false);
        const FVlRealDataSource Source = Configured(Tree, std::string("[DONKI]\nEventoHistorico=") + Case.Value + "\n");
        EXPECT_EQ(Source.HistoricStart, Case.Start);
        EXPECT_EQ(Source.HistoricEnd, Case.End);
    }
}

TEST(VlRealDataSourceConfig, AddressAndCacheFolderAreReplaced)
{
    FVlTempTree Tree;
    const FVlRealDataSource Source =
        Configured(Tree, "[DONKI]\nBaseUrl=http://127.0.0.1:8080/DONKI/WS/get\n[Cache]\nCarpeta=Saved/Otra\n");
    EXPECT_EQ(Source.BaseUrl, "http://127.0.0.1:8080/DONKI/WS/get");
    // A relative cache folder is resolved against the project folder, here the temporary tree.
    EXPECT_EQ(Source.CacheRoot(), Tree.Path("Saved/Otra"));

    FVlTempTree Empty;
    // Keys that are present but empty behave like absent ones. An empty address or folder would
    // otherwise replace a usable default.
    const FVlRealDataSource Unchanged = Configured(Empty, "[DONKI]\nBaseUrl=\n[Cache]\nCarpeta=\n");
    EXPECT_EQ(Unchanged.BaseUrl, FVlRealDataSource::DefaultBaseUrl);
    EXPECT_EQ(Unchanged.CacheFolder, "Saved/DatosReales");
}

TEST(VlRealDataSourceFiles, CacheIsPreferredToTheSeed)
{
    FVlTempTree Tree;
    const FVlRealDataSource Source;
    const FVlDonkiWindow Window{"2017-09-04", "2017-09-16"};
    const std::string Seed = Tree.WriteFile("Content/Datos/NASA/donki/FLR_2017-09-04_2017-09-16.json", "[]");
    // Starts as true so that the false expected for a seed file has to come from the call.
    bool bFromCache = true;
    EXPECT_EQ(Source.FindDonkiFile("FLR", Window, bFromCache), Seed);
    EXPECT_FALSE(bFromCache);

    // Same type and window as the seed, so both files now exist and the choice between them is
    // what is tested.
    const std::string Cache = Tree.WriteFile("Saved/DatosReales/donki/FLR_2017-09-04_2017-09-16.json", "[]");
    EXPECT_EQ(Source.FindDonkiFile("FLR", Window, bFromCache), Cache);
    EXPECT_TRUE(bFromCache);

    // With no file in either place the path is empty and the flag, still true from the call
    // before, is set back to false.
    EXPECT_EQ(Source.FindDonkiFile("SEP", Window, bFromCache), "");
    EXPECT_FALSE(bFromCache);
}

TEST(VlRealDataSourceFiles, NamesThatCouldLeaveTheFolderFindNothing)
{
    FVlTempTree Tree;
    const FVlRealDataSource Source;
    // Placed where "../secret" with days "a" and "b" would lead from the donki folder. The file
    // exists, so the empty result must come from refusing the name.
    Tree.WriteFile("Content/Datos/NASA/secret_a_b.json", "[]");
    Tree.WriteFile("Content/Datos/NASA/radlab/msl_sep2017.json", "{}");
    bool bFromCache = true;
    EXPECT_EQ(Source.FindDonkiFile("../secret", {"a", "b"}, bFromCache), "");
    // The days of the window become part of the file name as well, so they are checked like the
    // type.
    EXPECT_EQ(Source.FindDonkiFile("FLR", {"2017-09-04", "../../x"}, bFromCache), "");
    EXPECT_FALSE(bFromCache);
    EXPECT_EQ(Source.FindRadLabFile("msl_sep2017"), Tree.Path("Content/Datos/NASA/radlab/msl_sep2017.json"));
    // This path would lead back to the file found just above, yet the name is refused because of
    // how it is written.
    EXPECT_EQ(Source.FindRadLabFile("../radlab/msl_sep2017"), "");
    EXPECT_EQ(Source.FindRadLabFile("tgo_liulin_jun2019"), "");
}

TEST(VlRealDataSourceFiles, WindowsAreListedOnceEarliestFirst)
{
    FVlTempTree Tree;
    const FVlRealDataSource Source;
    // The same window also exists in the cache below, so it must be merged into one entry. Windows
    // are taken from the names of flare files, which is why the CME window does not appear.
    Tree.WriteFile("Content/Datos/NASA/donki/FLR_2026-10-15_2026-11-14.json", "[]");
    Tree.WriteFile("Content/Datos/NASA/donki/FLR_2017-09-04_2017-09-16.json", "[]");
    Tree.WriteFile("Content/Datos/NASA/donki/CME_2003-10-26_2003-11-06.json", "[]"); // no flare answer
    Tree.WriteFile("Content/Datos/NASA/donki/FLR_notes.json", "[]");
    Tree.WriteFile("Saved/DatosReales/donki/FLR_2026-10-15_2026-11-14.json", "[]");
    Tree.WriteFile("Saved/DatosReales/donki/flr_zzz_yyy.json", "[]"); // would sort after every real day
    const std::vector<FVlDonkiWindow> Windows = Source.ListDonkiWindows();
    // Days written as year-month-day sort by date when sorted as text, so the 2017 window comes
    // before the 2026 one although it was written second.
    EXPECT_EQ(Windows, (std::vector<FVlDonkiWindow>{{"2017-09-04", "2017-09-16"}, {"2026-10-15", "2026-11-14"}}));

    // The newer tree becomes the project folder, and the same source now finds nothing: the
    // folders are looked up on each call, not remembered.
    FVlTempTree Empty;
    EXPECT_TRUE(Source.ListDonkiWindows().empty());
}

TEST(VlRealDataSourceAnswers, OnlyReadableArraysAndTheEmptyListAreCached)
{
    struct FCase
    {
        const char* Rule;
        const char* Type;
        const char* Body;
        bool bAccepted;
    };
    // An answer passes if it yields a record of its type or is exactly "[]" once the blanks around
    // it are removed. "[ ]" is neither. The last body is the one accepted for FLR, refused here
    // because of its type alone.
    const FCase Cases[] = {
        {"records of the type", "FLR", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"}])", true},
        {"leading blanks", "FLR", "\n  [{\"flrID\": \"a\", \"beginTime\": \"2017-09-06T08:57Z\"}]", true},
        {"nothing happened", "SEP", "[]", true},
        {"nothing happened, with blanks around", "SEP", " \r\n[]\n", true},
        {"blanks between the brackets read no record", "SEP", "[ ]", false},
        {"records without start times", "FLR", R"([{"flrID": "a"}])", false},
        {"an object", "FLR", R"({"error": "rate limit"})", false},
        {"HTML error page", "FLR", "<html><body>Bad gateway</body></html>", false},
        {"a lone brace", "FLR", "{", false},
        {"truncated", "FLR", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"},)", false},
        {"empty body", "FLR", "", false},
        {"unknown type", "RBE", R"([{"flrID": "a", "beginTime": "2017-09-06T08:57Z"}])", false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Rule);
        EXPECT_EQ(FVlRealDataSource::IsAcceptableDonkiAnswer(Case.Type, Case.Body), Case.bAccepted);
    }
}
} // namespace
