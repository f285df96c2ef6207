// Challenge definition files of the content folder: any text reads without fault, and every
// definition it gives builds at every academic level and grades an answer, as the education
// service would pose it.

#include "Vantorell/Education/VlChallengeBuilder.h"
#include "Vantorell/Education/VlChallengeDefinitionReader.h"
#include "Vantorell/Education/VlChallengeGrading.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::vector<FVlChallengeDefinition> Definitions =
        VlChallengeData::ReadChallengeFile(VlFuzz::AsText(Data, Size), "fuzz.json");

    FVlNamedValues LiveValues;
    LiveValues.Set(FName("distancia_mkm"), 225.0);
    LiveValues.Set(FName("tierra_az"), 123.4);
    LiveValues.Set(FName("tierra_el"), 35.0);
    const EVlAcademicLevel Levels[] = {EVlAcademicLevel::Explorador, EVlAcademicLevel::Cadete,
                                       EVlAcademicLevel::Ingeniero, EVlAcademicLevel::Imposible};
    for (size_t Index = 0; Index < Definitions.size() && Index < 8; ++Index)
    {
        for (EVlAcademicLevel Level : Levels)
        {
            FVlChallengeInstance Instance;
            if (!VlChallengeBuild::BuildInstance(Definitions[Index], Level, static_cast<int32_t>(Index) * 7919, LiveValues,
                                                 Instance))
            {
                continue;
            }
            FVlChallengeAnswer Answer;
            Answer.Number = Instance.ExpectedNumber;
            Answer.Number2 = Instance.ExpectedNumber2;
            Answer.Order = Instance.ExpectedOrder;
            Answer.Choice = Instance.ExpectedChoice;
            FName TypicalError;
            VlChallengeGrading::CheckAnswer(Instance, Answer, TypicalError);
            Answer.Number += 1.0;
            Answer.Choice = 0;
            VlChallengeGrading::CheckAnswer(Instance, Answer, TypicalError);
        }
    }
    return 0;
}
