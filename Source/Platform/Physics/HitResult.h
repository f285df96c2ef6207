#pragma once

// What a trace or sweep found, and what an overlap query found. Positions in world centimetres.

#include "Platform/Core/Object.h"
#include "Platform/Core/Vector.h"

class AActor;
class UPrimitiveComponent;

struct FHitResult
{
    // A blocking body was met (false for a miss or an overlap-only touch).
    bool bBlockingHit = false;
    // The query started inside the body; Time is 0, Normal points out of it and PenetrationDepth
    // says how far in.
    bool bStartPenetrating = false;
    // Fraction of the way from TraceStart to TraceEnd at which the shape stopped, 0..1 (1 on a miss).
    double Time = 1.0;
    // Centimetres from TraceStart to Location.
    double Distance = 0.0;
    // Where the shape's centre stood at the hit (for a line, the impact point).
    FVector Location = FVector::ZeroVector;
    // Where the two surfaces touched.
    FVector ImpactPoint = FVector::ZeroVector;
    // For a sweep, the direction from the impact toward the shape's centre; for a line, equal to
    // ImpactNormal. Unit length.
    FVector Normal = FVector::ZeroVector;
    // The surface normal of the body hit at ImpactPoint. Unit length.
    FVector ImpactNormal = FVector::ZeroVector;
    FVector TraceStart = FVector::ZeroVector;
    FVector TraceEnd = FVector::ZeroVector;
    double PenetrationDepth = 0.0;

    TWeakObjectPtr<AActor> HitActor;
    TWeakObjectPtr<UPrimitiveComponent> Component;

    FHitResult() = default;
    FHitResult(const FVector& Start, const FVector& End) { Init(Start, End); }

    void Init(const FVector& Start, const FVector& End)
    {
        *this = FHitResult();
        TraceStart = Start;
        TraceEnd = End;
        Location = End;
    }
    void Reset() { Init(TraceStart, TraceEnd); }

    AActor* GetActor() const { return HitActor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
    bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};

struct FOverlapResult
{
    TWeakObjectPtr<AActor> OverlapActor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    bool bBlockingHit = false;

    AActor* GetActor() const { return OverlapActor.Get(); }
    UPrimitiveComponent* GetComponent() const { return Component.Get(); }
};
