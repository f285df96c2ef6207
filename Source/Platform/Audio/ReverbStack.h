#pragma once

// The tagged reverb presets that are active, and which of them is heard: the highest priority,
// the most recently activated on a tie. Activating a tag again replaces its entry.

#include "Platform/Audio/ReverbEffect.h"
#include "Platform/Core/Name.h"

#include <cstdint>
#include <optional>
#include <vector>

struct FActiveReverb
{
    FName Tag;
    FReverbSettings Settings;
    int8_t Priority = 0;
    float Volume = 1.0f;
};

class FReverbStack
{
public:
    void Activate(const FActiveReverb& Reverb)
    {
        Deactivate(Reverb.Tag);
        Entries.push_back(Reverb);
    }

    // True when the tag was active.
    bool Deactivate(FName Tag)
    {
        for (auto It = Entries.begin(); It != Entries.end(); ++It)
        {
            if (It->Tag == Tag)
            {
                Entries.erase(It);
                return true;
            }
        }
        return false;
    }

    std::optional<FActiveReverb> GetAudible() const
    {
        const FActiveReverb* Best = nullptr;
        for (const FActiveReverb& Entry : Entries)
        {
            if (Best == nullptr || Entry.Priority >= Best->Priority)
            {
                Best = &Entry;
            }
        }
        return Best ? std::optional<FActiveReverb>(*Best) : std::nullopt;
    }

    bool IsEmpty() const { return Entries.empty(); }

private:
    std::vector<FActiveReverb> Entries;
};
