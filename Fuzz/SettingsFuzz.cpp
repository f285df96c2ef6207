// The player's settings as the settings slot holds them: the record converts as any record must,
// and applying the ranges always gives settings inside them.

#include "Vantorell/Core/VlSettings.h"
#include "Support/RecordRoundTrip.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    if (!VlFuzz::CheckRecordRoundTrip<FVlSettings>(Text))
    {
        return 0;
    }
    FVlSettings Settings;
    VlRecord::FromJsonString(Text, Settings);
    const FVlSettings Clean = VlSettingsRange::Sanitize(Settings);
    using namespace VlSettingsRange;
    VlFuzz::Check(Clean.FieldOfView >= MinFieldOfView && Clean.FieldOfView <= MaxFieldOfView, "field of view in range");
    VlFuzz::Check(Clean.GraphicsQuality >= MinGraphicsQuality && Clean.GraphicsQuality <= MaxGraphicsQuality,
                  "graphics quality in range");
    for (float Volume : {Clean.MasterVolume, Clean.MusicVolume, Clean.EffectsVolume})
    {
        VlFuzz::Check(Volume >= MinVolume && Volume <= MaxVolume, "volumes in range");
    }
    return 0;
}
