// A rig description file: any text reads without fault, each part name is kept once, and the
// limits and pulse frequencies it gives can be asked for without fault.

#include "Vantorell/Characters/VlRig.h"
#include "Support/FuzzSupport.h"

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    VlRig::ParsePulseHz(Text);
    FVlRig Rig;
    const bool bLoaded = VlRig::ReadRig(Rig, Text, "rig.json");
    VlFuzz::Check(bLoaded == !Rig.Parts.empty(), "loaded exactly when a part was read");
    std::set<FName> Names;
    for (const FVlRigPart& Part : Rig.Parts)
    {
        VlFuzz::Check(Names.insert(Part.Name).second, "each part name once");
        VlFuzz::Check(VlRig::FindRigPart(Rig, Part.Name) == &Part, "a part is found by its name");
        FVector2D Limits;
        for (int32_t Axis = -1; Axis <= static_cast<int32_t>(Part.LimitsDeg.size()); ++Axis)
        {
            const bool bInRange = Axis >= 0 && Axis < static_cast<int32_t>(Part.LimitsDeg.size());
            VlFuzz::Check(VlRig::GetPartLimits(Rig, Part.Name, Axis, Limits) == bInRange, "limits exist for the listed axes only");
        }
        VlRig::ToWorldCm(Part.Pivot_M);
    }
    return 0;
}
