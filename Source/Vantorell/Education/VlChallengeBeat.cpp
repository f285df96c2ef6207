#include "Vantorell/Education/VlChallengeBeat.h"

#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlChapterScript.h"

FVlChapterBeat& VlChallengeBeat::AddChallengeBeat(UVlChapterScript& Script, FName Id, FName ChallengeId)
{
    FVlChapterBeat& Beat = Script.AddBeat(Id);
    Beat.OnEnter = [ChallengeId](UVlChapterScript& Chapter) {
        UVlEducationSubsystem* Education = GetEducationSubsystem(Chapter.GetGameInstance());
        if (Education == nullptr || Education->IsSolved(ChallengeId))
        {
            return;
        }
        if (Education->HasActiveChallenge() && Education->GetActiveInstance().ChallengeId == ChallengeId)
        {
            return;
        }
        if (!Education->StartChallenge(ChallengeId, -1))
        {
            UE_LOG(LogVantorell, Error, "Guion %s: el reto '%s' no existe en Content/Datos/Retos.",
                   Chapter.GetChapterId().ToString().c_str(), ChallengeId.ToString().c_str());
        }
    };
    Beat.IsComplete = [Flag = UVlEducationSubsystem::MakeSolvedFlag(ChallengeId)](UVlChapterScript& Chapter, float) {
        return Chapter.HasFlag(Flag);
    };
    return Beat;
}
