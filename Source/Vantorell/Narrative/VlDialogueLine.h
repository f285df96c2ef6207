#pragma once

// One line of dialogue as the narrative service plays it and its listeners show or voice it.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Json/JsonRecord.h"

struct FVlDialogueLine
{
    // Character id ("zara_vadev", "revu", ...).
    FName SpeakerId;
    // Filled from the character names when queued empty.
    FText SpeakerName;
    FText Text;
    // Computed from the text when queued not greater than 0.
    float DurationSeconds = 0.0f;
    // Carried for the listeners; the narrative service does not read it.
    bool bLiteral = false;
    // Identity of the line: a line beat waits for this key to be heard. Formed when queued None.
    FName LineKey;

    VL_RECORD(FVlDialogueLine, SpeakerId, SpeakerName, Text, DurationSeconds, bLiteral, LineKey)
};
