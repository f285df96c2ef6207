#pragma once

// USpringArmComponent: holds its children (a camera) at the end of an arm that reaches back from
// its own place, shortening when something stands between, and following with lag when asked.
//
// Each update, in order: the arm's rotation (the world rotation, or the controller's with pawn
// control rotation, with the axes it does not inherit taken absolute from its relative rotation,
// then eased by the rotation lag); its origin (the component's place plus the target offset, eased by
// the position lag); the end = origin − forward × arm length + the rotated socket offset; with the
// collision test, a sphere of the probe size swept from the origin to the end on the probe channel,
// ignoring the owner, stops the end at the first block. A shortened arm grows back to full length
// at the position lag's speed (at once without position lag); it shortens at once, so the camera
// never enters a wall. Children are placed at the end, looking along the arm.
//
// Ticks after physics; UpdateDesiredArmLocation can be called directly. One sphere sweep per update.

#include "Platform/Physics/CollisionTypes.h"
#include "Platform/World/SceneComponent.h"

#include <vector>

class USpringArmComponent : public USceneComponent
{
    VL_OBJECT_BODY(USpringArmComponent, USceneComponent)
public:
    USpringArmComponent();

    // Length of the arm with nothing in the way, cm.
    double TargetArmLength = 300.0;
    // Offset of the end in the arm's frame, cm (added after the arm).
    FVector SocketOffset = FVector::ZeroVector;
    // Offset of the origin in world axes, cm.
    FVector TargetOffset = FVector::ZeroVector;
    double ProbeSize = 12.0;
    ECollisionChannel ProbeChannel = ECC_Camera;
    bool bDoCollisionTest = true;
    bool bUsePawnControlRotation = false;
    bool bInheritPitch = true;
    bool bInheritYaw = true;
    bool bInheritRoll = true;
    bool bEnableCameraLag = false;
    bool bEnableCameraRotationLag = false;
    // 1/s: the share of the remaining way covered per second (clamped to all of it per step).
    double CameraLagSpeed = 10.0;
    double CameraRotationLagSpeed = 10.0;

    // The socket its children attach to, to sit at the arm's end.
    static inline const FName SocketName{"SpringEndpoint"};

    // Places the end at once, so the children start where they belong.
    void BeginPlay() override;
    void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
    bool DoesSocketExist(FName InSocketName) const override { return InSocketName == SocketName; }
    std::vector<FName> GetAllSocketNames() const override { return {SocketName}; }
    // One update of the arm for DeltaSeconds of lag (0 jumps to the target).
    void UpdateDesiredArmLocation(double DeltaSeconds);

    // Where the end stands and how it looks, in world space, after the last update.
    FVector GetArmEndLocation() const { return EndLocation; }
    FRotator GetArmEndRotation() const { return EndRotation.Rotator(); }
    // The arm's current length from origin to end (shorter while blocked), cm.
    double GetCurrentArmLength() const { return CurrentArmLength; }
    bool IsCollisionFixApplied() const { return bCollisionFixApplied; }

protected:
    bool GetSocketLocalTransform(FName InSocketName, FTransform& OutTransform) const override;

private:
    // The arm's rotation before lag: the world's (or the controller's), non-inherited axes absolute.
    FRotator GetTargetRotation() const;

    FVector PreviousOrigin = FVector::ZeroVector;
    FQuat PreviousRotation = FQuat::Identity;
    FVector EndLocation = FVector::ZeroVector;
    FQuat EndRotation = FQuat::Identity;
    double CurrentArmLength = 0.0;
    bool bHasUpdated = false;
    bool bCollisionFixApplied = false;
};
