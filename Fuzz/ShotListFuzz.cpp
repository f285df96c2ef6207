// A shot-list file: any text reads without fault; a list that can be filmed has shots with plain
// folder names, counts and frames in range and light entries that find something.

#include "Vantorell/Capture/VlShotList.h"
#include "Support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    // An input opening with "#" gives its first line to the command line's name filter.
    FVlShotListOptions Options;
    std::string_view ListText = Text;
    if (!Text.empty() && Text.front() == '#')
    {
        const size_t LineEnd = Text.find('\n');
        Options.OnlyShots = std::string(Text.substr(1, LineEnd == std::string_view::npos ? std::string_view::npos : LineEnd - 1));
        ListText = LineEnd == std::string_view::npos ? std::string_view() : Text.substr(LineEnd + 1);
    }
    const FVlShotListRead Read = VlShotList::Read(ListText, Options);
    VlShotList::ErrorMessage(Read, "tomas.json");
    if (Read.Error != EVlShotListError::None)
    {
        return 0;
    }
    VlFuzz::Check(!Read.List.Shots.empty(), "a list that can be filmed has a shot");
    VlFuzz::Check(VlShotList::IsPlainRelativePath(Read.List.OutputFolder), "the output folder stays inside Saved");
    const double Step = Read.List.GetFixedStepSeconds();
    VlFuzz::Check(Step > 0.0 && Step <= 1.0, "the fixed step is at most a second");
    for (const FVlShot& Shot : Read.List.Shots)
    {
        VlFuzz::Check(VlShotList::IsPlainFolderName(Shot.Name), "a shot name is a plain folder name");
        VlFuzz::Check(Shot.FrameCount >= 1 && Shot.FrameCount <= VlShotList::MaxFrameMagnitude, "frames in range");
        VlFuzz::Check(Shot.SettleFrames >= 1 && Shot.PreviewFrames >= 0, "settle and preview in range");
        VlFuzz::Check(Shot.PreviewFrames <= VlShotList::MaxFrameMagnitude, "preview in range");
        VlFuzz::Check(Shot.Smoothing >= 0.0 && Shot.Smoothing <= 1.0, "easing in [0, 1]");
        for (const FVlShotCommand& Command : Shot.Commands)
        {
            VlFuzz::Check(Command.FirstFrame >= -VlShotList::MaxFrameMagnitude &&
                              Command.LastFrame <= VlShotList::MaxFrameMagnitude,
                          "command frames in range");
        }
        for (const FVlShotLight& Light : Shot.Lights)
        {
            VlFuzz::Check(!Light.Contains.empty(), "a kept light entry has something to find");
        }
    }
    return 0;
}
