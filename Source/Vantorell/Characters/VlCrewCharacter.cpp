#include "Vantorell/Characters/VlCrewCharacter.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Physics/CharacterMovementComponent.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/Controller.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlSettings.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"

#include <cmath>

namespace
{
// Below this the body stands still and the bob rests.
constexpr double BobMinSpeedCm = 5.0;
// 2π / 100: one bob cycle per step length given in metres and a speed in cm/s.
constexpr double BobRadiansPerCm = 0.06283186;
constexpr double MinStepLengthM = 0.1;
// Gravities this weak (cm/s²) are taken as no world gravity at all: the scale stays 1.
constexpr double MinWorldGravityCm = 1.0;

double InverseScaleOf(double Scale)
{
    return std::fabs(Scale) <= 1e-8 ? 0.0 : 1.0 / Scale;
}
} // namespace

AVlCrewCharacter::AVlCrewCharacter()
{
    PrimaryActorTick.bCanEverTick = true;
    GetCapsuleComponent()->InitCapsuleSize(34.0, 88.0);

    Camera = CreateDefaultSubobject<UCameraComponent>("Camara");
    Camera->SetupAttachment(GetCapsuleComponent());
    Camera->SetRelativeLocation(FVector(EyeForwardCm, 0.0, EyeHeightCm - 88.0));
    Camera->SetUsePawnControlRotation(true);
    Camera->SetFieldOfView(DefaultFieldOfView);

    bUseControllerRotationPitch = false;
    bUseControllerRotationYaw = true;
    bUseControllerRotationRoll = false;

    UCharacterMovementComponent* Movement = GetCharacterMovement();
    Movement->bOrientRotationToMovement = false;
    Movement->GetNavAgentPropertiesRef().bCanCrouch = false;
    Movement->MaxStepHeight = 25.0;
    Movement->SetWalkableFloorAngle(40.0);
}

void AVlCrewCharacter::BeginPlay()
{
    ACharacter::BeginPlay();

    UCharacterMovementComponent* Movement = GetCharacterMovement();
    const UWorld* World = GetWorld();
    const double WorldGravityCm = World != nullptr ? std::fabs(World->GetGravityZ()) : 0.0;
    Movement->GravityScale = WorldGravityCm > MinWorldGravityCm ? MarsGravity_MPerS2 * 100.0 / WorldGravityCm : 1.0;
    Movement->MaxWalkSpeed = GetMarsWalkSpeedCm();
    if (Movement->MovementMode == MOVE_None)
    {
        Movement->SetDefaultMovementMode();
    }

    if (const UVlSettingsSubsystem* Settings = GetSettingsSubsystem(GetGameInstance()))
    {
        ApplySettings(Settings->GetSettings());
    }
    AddOutlineBlendable();
    UpdateCamera(0.0f);
}

void AVlCrewCharacter::Tick(float DeltaSeconds)
{
    ACharacter::Tick(DeltaSeconds);
    AddMoveInputAlongHeading();
    UpdateCamera(DeltaSeconds);
}

void AVlCrewCharacter::PossessedBy(AController* NewController)
{
    ACharacter::PossessedBy(NewController);
    if (NewController != nullptr)
    {
        NewController->SetControlRotation(GetCapsuleComponent()->GetComponentRotation());
    }
}

void AVlCrewCharacter::SetMoveInput(FVector2D Input)
{
    const double Length = Input.Size();
    MoveInput = Length > 1.0 ? Input * (1.0 / Length) : Input;
}

void AVlCrewCharacter::AddLookInput(float YawDeg, float PitchDeg)
{
    AController* Owner = GetController();
    if (Owner == nullptr)
    {
        return;
    }
    FRotator View = Owner->GetControlRotation();
    View.Yaw = FRotator::NormalizeAxis(View.Yaw + YawDeg);
    View.Pitch = FMath::Clamp(FRotator::NormalizeAxis(View.Pitch + PitchDeg), -static_cast<double>(LookPitchLimitDeg),
                              static_cast<double>(LookPitchLimitDeg));
    Owner->SetControlRotation(View);
}

void AVlCrewCharacter::ApplySettings(const FVlSettings& Settings)
{
    Camera->SetFieldOfView(FMath::Clamp(Settings.FieldOfView, VlSettingsRange::MinFieldOfView,
                                        VlSettingsRange::MaxFieldOfView));
    bHeadBob = Settings.bCameraEffects && !Settings.bReducedMotion;
}

float AVlCrewCharacter::GetEffectiveGravityZ() const
{
    return static_cast<float>(GetCharacterMovement()->GetGravityZ());
}

float AVlCrewCharacter::GetMarsWalkSpeedCm()
{
    return static_cast<float>(VlCap24Play::GetWalkSpeed(MarsGravity_MPerS2) * 100.0);
}

void AVlCrewCharacter::SimulateStep(float DeltaSeconds)
{
    if (GetController() != nullptr)
    {
        FaceRotation(GetControlRotation(), DeltaSeconds);
    }
    AddMoveInputAlongHeading();
    GetCharacterMovement()->TickComponent(DeltaSeconds, LEVELTICK_All, nullptr);
    UpdateCamera(DeltaSeconds);
}

void AVlCrewCharacter::AddMoveInputAlongHeading()
{
    if (MoveInput.IsZero())
    {
        return;
    }
    // The heading only: looking down must not slow the walk.
    const FRotator Heading(0.0, GetControlRotation().Yaw, 0.0);
    AddMovementInput(Heading.GetForwardVector(), static_cast<float>(MoveInput.Y));
    AddMovementInput(Heading.GetRightVector(), static_cast<float>(MoveInput.X));
}

void AVlCrewCharacter::UpdateCamera(float DeltaSeconds)
{
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    const FTransform& Body = Capsule->GetComponentTransform();
    const double EyeAboveCentre = EyeHeightCm - Capsule->GetUnscaledCapsuleHalfHeight() * Body.GetScale3D().Z;

    // Head bob: one cycle per step while walking on the ground.
    const UCharacterMovementComponent* Movement = GetCharacterMovement();
    const double Speed = FVector(Movement->Velocity.X, Movement->Velocity.Y, 0.0).Size();
    double BobUp = 0.0;
    double BobSide = 0.0;
    if (bHeadBob && Speed > BobMinSpeedCm && Movement->IsMovingOnGround())
    {
        BobPhase += static_cast<float>(Speed * DeltaSeconds * BobRadiansPerCm /
                                       std::max(static_cast<double>(StepLengthM), MinStepLengthM));
        BobUp = std::sin(BobPhase) * BobAmplitudeCm;
        BobSide = std::sin(BobPhase * 0.5) * BobAmplitudeCm * 0.5;
    }
    else
    {
        BobPhase = 0.0f;
    }

    // The probe: from the body axis to the eye, stopped by whatever the camera must not enter.
    const FVector Start = Body.TransformPosition(FVector(0.0, 0.0, EyeAboveCentre));
    FVector Eye = Body.TransformPosition(FVector(EyeForwardCm, BobSide, EyeAboveCentre + BobUp));
    bCameraBlocked = false;
    if (const UWorld* World = GetWorld())
    {
        FHitResult Hit;
        const FCollisionQueryParams Params(CameraProbeTraceTag, false, this);
        if (World->SweepSingleByChannel(Hit, Start, Eye, FQuat::Identity, ECC_Camera,
                                        FCollisionShape::MakeSphere(CameraProbeRadiusCm), Params) &&
            Hit.bBlockingHit)
        {
            Eye = Hit.Location;
            bCameraBlocked = true;
        }
    }

    const FVector Scale = Body.GetScale3D();
    const FVector Local = Body.GetRotation().UnrotateVector(Eye - Body.GetLocation());
    Camera->SetRelativeLocation(
        FVector(Local.X * InverseScaleOf(Scale.X), Local.Y * InverseScaleOf(Scale.Y), Local.Z * InverseScaleOf(Scale.Z)));
    if (GetController() != nullptr)
    {
        Camera->SetWorldRotation(GetControlRotation());
    }
}

void AVlCrewCharacter::AddOutlineBlendable()
{
    UMaterialInterface* Outline = LoadObject<UMaterialInterface>(nullptr, OutlineMaterialPath, nullptr, LOAD_Quiet);
    if (Outline != nullptr)
    {
        Camera->PostProcessSettings.WeightedBlendables.AddOrUpdate(Outline, 1.0f);
    }
}
