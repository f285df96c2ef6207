#pragma once

// Where the player's pawn stood when the game was saved: the chapter whose map it belongs to, the
// pawn's location and heading, and the player's view.

#include "Platform/Core/Name.h"
#include "Platform/Json/JsonRecord.h"

struct FVlPlayerPlaceSaveState
{
    // None until a pawn has been reported.
    FName ChapterId;
    // World location, cm.
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    // The pawn's heading and the player's view (REVU's mast look relative to its body, else the
    // controller's view), degrees.
    double Yaw = 0.0;
    double ViewPitch = 0.0;
    double ViewYaw = 0.0;

    VL_RECORD(FVlPlayerPlaceSaveState, ChapterId, X, Y, Z, Yaw, ViewPitch, ViewYaw)
};
