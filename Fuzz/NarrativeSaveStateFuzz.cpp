// The narrative service's save section: the record converts as any record must, and the service
// takes whatever section reads, runs the saved chapter from the saved beat, and saves a section
// it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Narrative/VlChapterRegistry.h"
#include "Vantorell/Narrative/VlChapterScript.h"
#include "Vantorell/Narrative/VlNarrativeSaveState.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Support/RecordRoundTrip.h"

namespace
{
// A chapter a saved section can name, with beats to resume at.
class UVlFuzzChapter : public UVlChapterScript
{
    VL_OBJECT_BODY(UVlFuzzChapter, UVlChapterScript)
public:
    FName GetChapterId() const override { return FName("cap12"); }
    void BuildBeats() override
    {
        AddBeat("visor");
        AddBeat("alba");
        AddBeat("envio");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlNarrativeSaveState>(Text))
    {
        return 0;
    }
    static const bool bRegistered = [] {
        VlChapterRegistry::Register(FName("cap12"), &UVlFuzzChapter::StaticClass);
        return true;
    }();
    (void)bRegistered;
    FPaths::SetProjectDir(VlFuzz::ScratchDir().string());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlNarrativeSubsystem::StaticClass()});
        UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GameInstance.get());
        VlFuzz::Check(Narrative->LoadSectionJson(Text), "the service takes a section that reads");
        for (int Frame = 0; Frame < 3; ++Frame)
        {
            Narrative->Tick(0.5f);
        }
        VlFuzz::Check(Narrative->LoadSectionJson(Narrative->SaveSectionJson()), "the service takes its own section");
        Narrative->Tick(0.5f);
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
