// The real-data source's local configuration ("Config/DatosReales.local.ini"): any file applies
// without fault, and what it leaves is in range — live days 1 to the maximum, event types of plain
// letters, historic days as YYYY-MM-DD — before any of it reaches a file name or an address.

#include "Platform/Files/Paths.h"
#include "Vantorell/Data/VlRealDataSource.h"
#include "Support/FuzzSupport.h"

namespace
{
bool IsPlainLetters(std::string_view Text)
{
    if (Text.empty())
    {
        return false;
    }
    for (char C : Text)
    {
        if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z')))
        {
            return false;
        }
    }
    return true;
}

bool IsDayShape(std::string_view Text)
{
    if (Text.size() != 10 || Text[4] != '-' || Text[7] != '-')
    {
        return false;
    }
    for (size_t Index : {0, 1, 2, 3, 5, 6, 8, 9})
    {
        if (Text[Index] < '0' || Text[Index] > '9')
        {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    VlFuzz::WriteFile(VlFuzz::ScratchDir() / "Config" / "DatosReales.local.ini", VlFuzz::AsText(Data, Size));
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());

    FVlRealDataSource Source;
    Source.LoadConfig();
    VlFuzz::Check(Source.LiveDays >= 1 && Source.LiveDays <= FVlRealDataSource::MaxLiveDays, "live days in range");
    VlFuzz::Check(IsDayShape(Source.HistoricStart) && IsDayShape(Source.HistoricEnd), "historic days are YYYY-MM-DD");
    for (const std::string& Type : Source.EventTypes)
    {
        VlFuzz::Check(IsPlainLetters(Type), "event types are plain letters");
        bool bFromCache = false;
        Source.FindDonkiFile(Type, FVlDonkiWindow{Source.HistoricStart, Source.HistoricEnd}, bFromCache);
    }
    Source.CacheRoot();
    Source.LiveWindow(FDateTime(2026, 11, 14, 12));
    FPaths::SetProjectDir("");
    return 0;
}
