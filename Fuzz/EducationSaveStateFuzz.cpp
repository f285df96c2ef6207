// The education service's save section: the record converts as any record must, and the service
// (with the shipped challenge definitions) takes whatever section reads, rebuilds the challenge in
// progress, answers and hints on it, and saves a section it takes again.

#include "Platform/Core/GameInstance.h"
#include "Platform/Core/Ticker.h"
#include "Platform/Files/Paths.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Education/VlEducationSaveState.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Support/FuzzProject.h"
#include "Support/RecordRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Text(VlFuzz::AsText(Data, Size));
    if (!VlFuzz::CheckRecordRoundTrip<FVlEducationSaveState>(Text))
    {
        return 0;
    }
    FPaths::SetProjectDir(VlFuzz::ProjectWithGameData());
    FTSTicker::GetCoreTicker().Reset();
    {
        TUniqueObjectPtr<UGameInstance> GameInstance = NewObject<UGameInstance>(nullptr);
        GameInstance->Init({UVlMissionClock::StaticClass(), UVlCommsSubsystem::StaticClass(),
                            UVlEducationSubsystem::StaticClass()});
        UVlEducationSubsystem* Education = GameInstance->GetSubsystem<UVlEducationSubsystem>();
        VlFuzz::Check(Education->LoadSectionJson(Text), "the service takes a section that reads");
        Education->GetActiveVariant();
        Education->RequestHint();
        FVlChallengeAnswer Answer;
        Answer.Number = Education->GetActiveInstance().ExpectedNumber;
        Education->SubmitAnswer(Answer);
        Education->RequestHelp();
        GetMissionClock(GameInstance.get())->AdvanceBy(7200.0, FText::GetEmpty());
        VlFuzz::Check(Education->LoadSectionJson(Education->SaveSectionJson()), "the service takes its own section");
    }
    FTSTicker::GetCoreTicker().Reset();
    FPaths::SetProjectDir("");
    return 0;
}
