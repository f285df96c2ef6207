/*
 * Drives a tracked rover over uneven ground and turns its motion into what is seen: body tilt,
 * part angles, ring light, cameras and battery use. BeginPlay builds the parts from the rig
 * description, ties the battery to the mission clock and sets the body on the ground. Each Tick
 * then moves the body first, steps the arm and the mood, and derives the pose, the light and the
 * power from the result. The speeds, corner heights and mood state are the shared data between
 * these steps. Without a rig the rover still drives, and the code for parts and lights returns
 * early.
 */
#include "Vantorell/Characters/VlRevuPawn.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/BasicShapes.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/MaterialInterface.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/MathUtil.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/CollisionQueryParams.h"
#include "Platform/Physics/HitResult.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/Physics/SpringArmComponent.h"
#include "Platform/World/CameraComponent.h"
#include "Platform/World/InstancedStaticMeshComponent.h"
#include "Platform/World/MinimalViewInfo.h"
#include "Platform/World/RotationMatrix.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlSettings.h"
#include "Vantorell/Core/VlSettingsSubsystem.h"
#include "Vantorell/Characters/VlRevuPosing.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The kit's colour: the antenna kit's orange.
const FLinearColor KitColor{0.75f, 0.42f, 0.10f, 1.0f};
const FLinearColor BeaconColor{1.0f, 0.35f, 0.08f, 1.0f};
// The ring's colour without a mood expression.
const FLinearColor DefaultRingColor{0.2f, 0.8f, 1.0f, 1.0f};
const FName TrackLinkPartName{"SM_REVU_Eslabon"};
const FName RingPartName{"SM_REVU_AnilloLuz"};
const FName BeaconPartName{"SM_REVU_Baliza"};
const FName DrivingPoseName{"conduccion"};
// A corner's track bottom in the body frame: its probe offset, BodyHeightCm down.
FVector CornerBottomOffset(int32_t Corner)
{
    // Corner indexes the offset table directly, so callers must keep it within 0 to 3.
    return {VlRevuDrive::CornerOffsetsCm[Corner][0], VlRevuDrive::CornerOffsetsCm[Corner][1],
            -VlRevuDrive::BodyHeightCm};
}
} // namespace

AVlRevuPawn::AVlRevuPawn()
{
    PrimaryActorTick.bCanEverTick = true;
    // Moves against the collision scene after the controller has given this frame's input.
    PrimaryActorTick.TickGroup = TG_DuringPhysics;

    Body = CreateDefaultSubobject<UBoxComponent>("Colision");
    SetRootComponent(Body);
    Body->SetBoxExtent({120.0, 120.0, 40.0});
    Body->SetCollisionProfileName(UCollisionProfile::Pawn_ProfileName);
    Body->SetHiddenInGame(true);

    RigRoot = CreateDefaultSubobject<USceneComponent>("RaizRig");
    RigRoot->SetupAttachment(Body);
    RigRoot->SetRelativeLocation({0.0, 0.0, -85.0});

    MastCamera = CreateDefaultSubobject<UCameraComponent>("CamaraMastil");
    MastCamera->SetupAttachment(Body);
    // This mount on the body serves until MountMastCamera hangs the camera on the head, and stays
    // in use when the rig has no head.
    MastCamera->SetRelativeLocation({67.0, 0.0, 113.0});
    MastCamera->SetFieldOfView(80.0f);
    MastCamera->SetConstraintAspectRatio(false);

    ExteriorArm = CreateDefaultSubobject<USpringArmComponent>("BrazoCamaraExterior");
    ExteriorArm->SetupAttachment(Body);
    ExteriorArm->TargetArmLength = 720.0;
    ExteriorArm->SocketOffset = {0.0, 0.0, 90.0};
    ExteriorArm->ProbeSize = 18.0;
    ExteriorArm->ProbeChannel = ECC_Camera;
    ExteriorArm->bDoCollisionTest = true;
    // Tick aims the arm from Look instead of the controller. The arm takes only the body's yaw, so
    // slopes that pitch or roll the rover do not tilt the outside view.
    ExteriorArm->bUsePawnControlRotation = false;
    ExteriorArm->bInheritPitch = false;
    ExteriorArm->bInheritYaw = true;
    ExteriorArm->bInheritRoll = false;
    ExteriorArm->bEnableCameraLag = true;
    ExteriorArm->CameraLagSpeed = 6.0;
    ExteriorArm->bEnableCameraRotationLag = true;
    ExteriorArm->CameraRotationLagSpeed = 8.0;

    ExteriorCamera = CreateDefaultSubobject<UCameraComponent>("CamaraExterior");
    ExteriorCamera->SetupAttachment(ExteriorArm, USpringArmComponent::SocketName);
    ExteriorCamera->SetFieldOfView(80.0f);
    ExteriorCamera->SetConstraintAspectRatio(false);
    ExteriorCamera->bAutoActivate = false;

    Kit = CreateDefaultSubobject<UStaticMeshComponent>("KitAntena");
    Kit->SetupAttachment(RigRoot);
    Kit->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    Kit->SetRelativeLocation({158.0, 0.0, 52.0});
    Kit->SetRelativeScale3D({0.6, 0.5, 0.4});
    Kit->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Kit->SetCanEverAffectNavigation(false);
    Kit->SetVisibility(false);
}

void AVlRevuPawn::BeginPlay()
{
    APawn::BeginPlay();
    // The parts must exist before SetExteriorView below, which looks up the head to hide it from
    // the mast camera.
    AssembleRig();
    VlRig::ApplyPlaceholderMaterial(Kit, KitColor);
    Battery.Capacity_kWh = EnergyCapacity_kWh;
    Battery.HotelLoad_kW = HotelLoad_kW;
    // A fraction of 0.5 with a capacity of 40 kWh starts the battery at 20 kWh.
    Battery.Energy_kWh = InitialEnergyFraction * EnergyCapacity_kWh;
    if (const UVlSettingsSubsystem* Settings = UGameInstance::GetSubsystem<UVlSettingsSubsystem>(GetGameInstance()))
    {
        ApplySettings(Settings->GetSettings());
    }
    BindMissionClock();
    AddOutlineBlendable();
    SetExteriorView(false);
    SnapToGround();
    // On a mood state still at its defaults Start returns early, so the rover begins with Atento
    // fully settled instead of blending into it.
    SetMood(EVlRevuMood::Atento);
}

void AVlRevuPawn::EndPlay(EEndPlayReason Reason)
{
    if (UVlMissionClock* Clock = UGameInstance::GetSubsystem<UVlMissionClock>(GetGameInstance()))
    {
        // Unbinding keeps the clock from calling a pawn whose play has ended.
        Clock->OnTimeAdvanced.RemoveDynamic(this, &AVlRevuPawn::HandleTimeAdvanced);
    }
    Battery.bFollowsClock = false;
    APawn::EndPlay(Reason);
}

void AVlRevuPawn::Tick(float DeltaSeconds)
{
    APawn::Tick(DeltaSeconds);
    // The drive goes first because the pose below reads its speeds, wheel phases and corner
    // angles, and the power step at the end reads its track speeds. A low charge found in that
    // last step shows in the pose on the next frame.
    StepDrive(DeltaSeconds);
    Arm.Step(DeltaSeconds);
    MoodState.Step(DeltaSeconds, Rig);
    // A level look gives a pitch of -14 degrees, so the camera looks down on the rover from
    // behind. A look pitch of 30 would give 16 and is held at 10.
    ExteriorArm->SetRelativeRotation(FRotator(FMath::Clamp(Look.PitchDeg - 14.0f, -60.0f, 10.0f), Look.YawDeg, 0.0f));
    UpdateRigPose();
    UpdateRingLight();
    StepEnergy(DeltaSeconds);
}

void AVlRevuPawn::AssembleRig()
{
    // Parts already built mean the rig is assembled, so a second call does not create the
    // components again.
    if (!Parts.empty())
    {
        return;
    }
    // On failure Parts stays empty, FindPart returns null for every name, and the pose and ring
    // updates have nothing to do.
    if (!VlRig::LoadRig(Rig, RigFile))
    {
        UE_LOG(LogVantorell, Warning, "REVU: sin rig (%s); solo la caja de colision y las camaras.", RigFile.c_str());
        return;
    }
    Parts = VlRig::BuildParts(this, RigRoot, Rig, MeshFolder, BuildPlaceholderTable(), RealMeshCount);
    UE_LOG(LogVantorell, Display, "REVU: %d piezas montadas, %d con malla real (carpeta %s).",
           static_cast<int32_t>(Parts.size()), RealMeshCount, MeshFolder.c_str());
    // These three find their parts through FindPart, so they must follow BuildParts.
    LayTrackLinks();
    MountMastCamera();
    LightEmissiveParts();
}

VlRig::FVlPlaceholderTable AVlRevuPawn::BuildPlaceholderTable()
{
    return VlRevuPosing::PlaceholderTable();
}

// The link part is a template: hidden itself, its mesh laid along every track module's loop.
void AVlRevuPawn::LayTrackLinks()
{
    UStaticMeshComponent* Link = FindPart(TrackLinkPartName);
    if (Link == nullptr)
    {
        return;
    }
    // Hiding comes before the mesh check, so the template does not show even when there is nothing
    // to lay.
    Link->SetVisibility(false, true);
    UStaticMesh* LinkMesh = Link->GetStaticMesh();
    if (LinkMesh == nullptr || Rig.TrackPoints.empty())
    {
        return;
    }
    for (const auto& [ModuleName, CentreY_M] : Rig.TrackModuleCenters)
    {
        UStaticMeshComponent* Module = FindPart(ModuleName);
        if (Module == nullptr)
        {
            continue;
        }
        auto* Links = NewComponent<UInstancedStaticMeshComponent>(FName(ModuleName.ToString() + "_Eslabones"));
        // Attached to the module, the links follow whatever rotation UpdateRigPose gives it.
        Links->SetupAttachment(Module);
        Links->SetStaticMesh(LinkMesh);
        Links->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Links->SetCanEverAffectNavigation(false);
        Links->RegisterComponent();
        // Rig metres become centimetres and the rig's Y changes sign. With a module centre of 0.9,
        // the point (0.5, 0.1, 30) places a link at (50, -90, 10) cm, pitched by 30 degrees.
        for (const FVector& Point : Rig.TrackPoints)
        {
            // A track point is (x, z, angle): the link's place on the loop and its pitch there.
            Links->AddInstance(FTransform(FRotator(Point.Z, 0.0, 0.0),
                                          FVector(Point.X * 100.0, -CentreY_M * 100.0, Point.Y * 100.0)));
        }
        TrackLinks.push_back(Links);
    }
}

void AVlRevuPawn::MountMastCamera()
{
    if (UStaticMeshComponent* Head = FindPart(HeadPartName))
    {
        MastCamera->AttachToComponent(Head, FAttachmentTransformRules::KeepRelativeTransform);
        // The offset kept by the attachment was measured from the body, so it is replaced by one
        // measured from the head. From here the camera turns with the head.
        MastCamera->SetRelativeLocationAndRotation({12.65, 0.0, 0.4}, FRotator::ZeroRotator);
    }
}

// The ring light and the beacon glow through their own instances of the emissive material: on the
// part's mesh, or on its stand-in shape.
void AVlRevuPawn::LightEmissiveParts()
{
    // Without the material the parts keep the look they have, and RingMaterials stays empty, which
    // makes UpdateRingLight return at once.
    UMaterialInterface* Emissive = LoadObject<UMaterialInterface>(nullptr, EmissiveMaterialPath, nullptr, LOAD_Quiet);
    if (Emissive == nullptr)
    {
        return;
    }
    for (const FName PartName : {RingPartName, BeaconPartName})
    {
        UStaticMeshComponent* Part = FindPart(PartName);
        if (Part == nullptr)
        {
            continue;
        }
        // The part comes first, followed by the child meshes that stand in for it. Whichever of
        // them has no mesh is skipped below.
        std::vector<UStaticMeshComponent*> Glowing{Part};
        for (USceneComponent* Child : Part->GetAttachChildren())
        {
            if (auto* Mesh = Cast<UStaticMeshComponent>(Child);
                Mesh != nullptr && VlString::EndsWithIgnoreCase(Mesh->GetName(), "_Sustituto"))
            {
                Glowing.push_back(Mesh);
            }
        }
        // Of the two names in the loop, only the ring's contains "Anillo".
        const bool bRing = VlString::ContainsIgnoreCase(PartName.ToString(), "Anillo");
        for (UStaticMeshComponent* Mesh : Glowing)
        {
            if (Mesh->GetStaticMesh() == nullptr)
            {
                continue;
            }
            UMaterialInstanceDynamic* Glow = UMaterialInstanceDynamic::Create(Emissive, Mesh);
            if (Glow == nullptr)
            {
                continue;
            }
            // At least slot 0 is set, even when the mesh reports no materials.
            for (int32_t Slot = 0; Slot < std::max(1, Mesh->GetNumMaterials()); ++Slot)
            {
                Mesh->SetMaterial(Slot, Glow);
            }
            if (bRing)
            {
                // The ring's instances are kept because UpdateRingLight rewrites them each frame.
                // The beacon's values are set once, just below.
                RingMaterials.push_back(Glow);
                continue;
            }
            Glow->SetVectorParameterValue("Color", BeaconColor);
            Glow->SetScalarParameterValue("IntensidadCdM2", 400.0f);
            // The material blinks the beacon at this rate.
            Glow->SetScalarParameterValue("ParpadeoHz", 0.5f);
        }
    }
}

// ----- Pose and light

FVlRigPose AVlRevuPawn::SolveArmPose(const FVector& Target) const
{
    // The solver works in rig space, in metres with Y reversed, the inverse of the conversion in
    // LayTrackLinks. A target at (200, 50, 30) cm from RigRoot is passed on as (2, -0.5, 0.3).
    const FVector Local = RigRoot->GetComponentTransform().InverseTransformPosition(Target);
    return VlRevuPosing::SolveArmPose(FVector(Local.X / 100.0, -Local.Y / 100.0, Local.Z / 100.0));
}

void AVlRevuPawn::UpdateRigPose()
{
    if (Parts.empty())
    {
        return;
    }
    // 1. The driving pose.
    const auto Driving = Rig.Poses.find(DrivingPoseName);
    // This is a copy, so the layers added below do not change the rig's stored pose. A rig without
    // the driving pose starts from an empty one.
    FVlRigPose Pose = Driving != Rig.Poses.end() ? Driving->second : FVlRigPose{};
    // 2. Look.
    VlRevuPosing::SetLook(Pose, Look.YawDeg, Look.PitchDeg);
    // 3. Expression.
    VlRevuPosing::AddExpression(Pose, VlRevuMoods::FindExpression(Rig, MoodState.Mood), MoodState.PreviousPose,
                                MoodState.MoodBlend, bExteriorView);
    // 4. Antenna whips.
    const double TimeSeconds = GetWorld() != nullptr ? GetWorld()->GetTimeSeconds() : 0.0;
    VlRevuPosing::AddWhipSway(Pose, TimeSeconds, ForwardSpeed, MoodState.AcknowledgeSeconds);
    // 5. Corner arms and tracks.
    VlRevuPosing::AddCornerArms(Pose, CornerArmDeg);
    // 6. Wheels.
    for (const auto& [Name, Part] : Parts)
    {
        const std::string& Text = Name.ToString();
        if (VlRevuPosing::IsTrackWheel(Text))
        {
            // Only Y is replaced. A wheel that has no entry in the pose yet gets one here, with
            // the other angles at their defaults.
            Pose[Name].Y = VlRevuPosing::TurnsWithLeftTrack(Text) ? LeftTrackPhaseDeg : RightTrackPhaseDeg;
        }
    }
    // 7. Heavy arm.
    if (Arm.Weight > 0.0f)
    {
        // The arm comes last so that it blends over the finished pose. At weight 0 this is skipped
        // and the arm parts keep the angles the earlier layers gave them.
        VlRevuPosing::BlendArm(Pose, SolveArmPose(Arm.Target), Arm.Weight, Arm.GripClosure);
    }
    // 8. Apply.
    for (const auto& [Name, Part] : Parts)
    {
        const auto Angles = Pose.find(Name);
        // A part that no layer mentions goes back to zero rotation, so no angle from an earlier
        // frame lingers.
        Part->SetRelativeRotation(Angles != Pose.end() ? VlRig::ToWorldRotator(Angles->second) : FRotator::ZeroRotator);
    }
}

void AVlRevuPawn::UpdateRingLight()
{
    if (RingMaterials.empty())
    {
        return;
    }
    // These values serve a mood for which the rig has no expression.
    FLinearColor Color = DefaultRingColor;
    float Base = 400.0f;
    float PulseHz = 0.5f;
    if (const FVlRigExpression* Expression = VlRevuMoods::FindExpression(Rig, MoodState.Mood))
    {
        Color = Expression->RingColor;
        // A RingIntensity of 10 gives 400, the same base as the default above.
        Base = Expression->RingIntensity * 40.0f;
        PulseHz = Expression->RingPulseHz;
    }
    const float Level = VlRevuPosing::RingLevel(MoodState.AcknowledgeSeconds, MoodState.MoodAgeSeconds, PulseHz);
    for (UMaterialInstanceDynamic* Ring : RingMaterials)
    {
        Ring->SetVectorParameterValue("Color", Color);
        Ring->SetScalarParameterValue("IntensidadCdM2", Level * Base);
        Ring->SetScalarParameterValue("Encendido", 1.0f);
    }
}

void AVlRevuPawn::BindMissionClock()
{
    UVlMissionClock* Clock = UGameInstance::GetSubsystem<UVlMissionClock>(GetGameInstance());
    if (Clock == nullptr)
    {
        return;
    }
    // EndPlay removes this same binding, so the two must stay in step.
    Clock->OnTimeAdvanced.AddDynamic(this, &AVlRevuPawn::HandleTimeAdvanced);
    // The clock's advances (its per-frame ones too) now pay the hotel load; frames pay the rest.
    Battery.bFollowsClock = true;
}

void AVlRevuPawn::AddOutlineBlendable()
{
    UMaterialInterface* Outline = LoadObject<UMaterialInterface>(nullptr, OutlineMaterialPath, nullptr, LOAD_Quiet);
    if (Outline == nullptr)
    {
        return;
    }
    // Both cameras get the outline, so it does not vanish when the view switches.
    for (UCameraComponent* Camera : {MastCamera, ExteriorCamera})
    {
        Camera->PostProcessSettings.WeightedBlendables.AddOrUpdate(Outline, 1.0f);
    }
}

// ----- Drive

void AVlRevuPawn::SetDriveInput(float Forward, float Turn)
{
    // The input is held, not used up: StepDrive goes on applying it each frame until the next call
    // replaces it.
    DriveForward = FMath::Clamp(Forward, -1.0f, 1.0f);
    DriveTurn = FMath::Clamp(Turn, -1.0f, 1.0f);
}

AVlRevuPawn::FGroundFit AVlRevuPawn::FitGround(const FVector& Location, double YawDeg) const
{
    FGroundFit Fit;
    UWorld* World = GetWorld();
    // The traces are centred on the actor's present height, not on Location.Z. With the actor at
    // 100 they run from 350 down to -700.
    const double BodyZ = GetActorLocation().Z;
    const FCollisionQueryParams Params(GroundTraceTag, false, this);
    FVector Ground[4];
    for (int32_t Corner = 0; Corner < 4; ++Corner)
    {
        const FVector Probe = VlRevuDrive::CornerProbePoint(Location, YawDeg, Corner);
        FHitResult Hit;
        const bool bHit = World != nullptr &&
                          World->LineTraceSingleByObjectType(Hit, {Probe.X, Probe.Y, BodyZ + 250.0},
                                                             {Probe.X, Probe.Y, BodyZ - 800.0},
                                                             FCollisionObjectQueryParams(ECC_WorldStatic), Params);
        // A corner whose trace misses is assumed level with the bottom of the body. If an earlier
        // fit left a nonzero height for that corner, that height is used instead, which keeps the
        // body from jerking when a single trace misses.
        double GroundZ = Location.Z - VlRevuDrive::BodyHeightCm;
        if (bHit)
        {
            GroundZ = Hit.ImpactPoint.Z;
        }
        else if (CornerGroundZ[Corner] != 0.0)
        {
            GroundZ = CornerGroundZ[Corner];
        }
        // One hit is enough to set this. SnapToGround reads it to tell real ground from a fit made
        // wholly of fallback heights.
        Fit.bAnyHit = Fit.bAnyHit || bHit;
        Fit.GroundZ[Corner] = GroundZ;
        Ground[Corner] = {Probe.X, Probe.Y, GroundZ};
    }
    const VlRevuDrive::FVlGroundFit Plane = VlRevuDrive::FitToGround(Location, Ground);
    FRotator Rotation = FRotationMatrix::MakeFromXY(Plane.AxisX, Plane.AxisY).Rotator();
    // The plane decides only pitch and roll. The heading is put back to the requested yaw, so that
    // fitting to a slope cannot turn the rover.
    Rotation.Yaw = YawDeg;
    Fit.Rotation = FQuat(Rotation);
    Fit.Location = Plane.Location;
    std::copy(std::begin(Plane.ArmDeg), std::end(Plane.ArmDeg), Fit.ArmDeg.begin());
    return Fit;
}

void AVlRevuPawn::StepDrive(float DeltaSeconds)
{
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(DeltaSeconds > 0.0f))
    {
        return;
    }
    const float Dt = DeltaSeconds;
    // 1-3. Track speeds toward the input, held to the acceleration limit (slower on a low charge).
    const float SpeedFactor = VlRevuDrive::SpeedFactor(Battery.Energy_kWh, EnergyCapacity_kWh);
    VlRevuDrive::StepTrackSpeeds(LeftTrackSpeed, RightTrackSpeed, DriveForward, DriveTurn, MaxTrackSpeed_MPerS,
                                 TrackAcceleration_MPerS2, SpeedFactor, Dt);
    // 4-6. Tracked kinematics: forward speed, the new yaw and where that takes the body.
    const double Speed = (static_cast<double>(LeftTrackSpeed) + RightTrackSpeed) / 2.0;
    // Tracks at 1.0 and 0.6 m/s move the body at 0.8 m/s. Equal and opposite speeds give 0, a turn
    // on the spot.
    ForwardSpeed = static_cast<float>(Speed);
    const FVector PreviousLocation = GetActorLocation();
    // The turn is applied before the move, so the body travels along its new heading. At 0.8 m/s a
    // step of 0.02 s covers 1.6 cm.
    const double Yaw = GetActorRotation().Yaw + VlRevuDrive::YawStepDeg(LeftTrackSpeed, RightTrackSpeed, Dt);
    const FVector Desired = PreviousLocation + FRotator(0.0, Yaw, 0.0).Vector() * (Speed * 100.0 * Dt);
    // 7. The body fitted to the ground there.
    const FGroundFit Fit = FitGround(Desired, Yaw);
    // 8. Eased toward the fit.
    const double Ease = FMath::Clamp(static_cast<double>(Dt) * 10.0, 0.0, 1.0);
    // A step of 0.02 s gives an Ease of 0.2, so a height difference of 5 cm shrinks by 1 cm. From
    // 0.1 s upward the fit is reached in one step.
    double Z = PreviousLocation.Z + (Fit.Location.Z - PreviousLocation.Z) * Ease;
    FQuat Eased = FQuat::Slerp(GetActorQuat(), Fit.Rotation, Ease);
    // A quaternion of almost no length cannot be normalised, so the identity takes its place.
    Eased = Eased.SizeSquared() < 1e-16 ? FQuat::Identity : Eased.GetNormalized();
    FRotator Rotation = Eased.Rotator();
    // Only pitch and roll are eased. Leaving the interpolated yaw in place would make the heading
    // lag behind the tracks.
    Rotation.Yaw = Yaw;
    // 9. Easing never sinks a track into the ground: then the fit is taken as it is.
    const FTransform EasedPose(FQuat(Rotation), {Desired.X, Desired.Y, Z});
    // One centimetre of sinking is tolerated. With the ground at 50, a corner at 48.5 is below the
    // limit of 49, so the height and rotation of the fit replace the eased ones. The fit covers
    // all four corners, so the first such corner settles it.
    for (int32_t Corner = 0; Corner < 4; ++Corner)
    {
        if (EasedPose.TransformPosition(CornerBottomOffset(Corner)).Z < Fit.GroundZ[Corner] - 1.0)
        {
            Z = Fit.Location.Z;
            Rotation = Fit.Rotation.Rotator();
            break;
        }
    }
    // 10. The swept move.
    FHitResult Hit;
    // The sweep stops the body at the first blocking surface and fills Hit. A hit that starts in
    // penetration does not count as blocked below, nor does one at 0.01 m/s or less, so a rover at
    // rest against something is not treated as driving into it.
    SetActorLocationAndRotation({Desired.X, Desired.Y, Z}, Rotation, true, &Hit);
    // 11. Blocked: stop the tracks; the first blocked step saddens the rover.
    const bool bBlocked = Hit.bBlockingHit && !Hit.bStartPenetrating && std::fabs(Speed) > 0.01;
    bWasBlocked = bBlocked;
    if (bBlocked)
    {
        // With the speeds at zero, the wheel phases below and the power step later in this tick
        // see standing tracks, and the rover must accelerate again from rest.
        LeftTrackSpeed = 0.0f;
        RightTrackSpeed = 0.0f;
        ForwardSpeed = 0.0f;
    }
    // 12. Odometer.
    const FVector Moved = GetActorLocation() - PreviousLocation;
    // The distance comes from where the body ended up, not from Desired, so a blocked step counts
    // only what was really covered. Height is left out: a move of 3 cm by 4 cm adds 0.05 m,
    // whatever the climb.
    const double MovedCm = std::sqrt(Moved.X * Moved.X + Moved.Y * Moved.Y);
    OdometerM += MovedCm / 100.0;
    NoteObstacle(bBlocked, MovedCm);
    // 13. Ground heights; the corner arms swing toward their new angles.
    CornerGroundZ = Fit.GroundZ;
    // The corner arms ease a little more slowly than the body. A step of 0.02 s gives 0.16, so an
    // arm that is 10 degrees off swings 1.6.
    const double ArmEase = FMath::Clamp(static_cast<double>(Dt) * 8.0, 0.0, 1.0);
    for (int32_t Corner = 0; Corner < 4; ++Corner)
    {
        // Within 0.0001 degrees the arm takes the target angle exactly, which ends the easing
        // instead of approaching it without end.
        const double Change = Fit.ArmDeg[Corner] - CornerArmDeg[Corner];
        CornerArmDeg[Corner] = Change * Change < 1e-8 ? Fit.ArmDeg[Corner] : CornerArmDeg[Corner] + Change * ArmEase;
    }
    // 14. Track wheels.
    LeftTrackPhaseDeg = VlRevuDrive::StepTrackPhaseDeg(LeftTrackPhaseDeg, LeftTrackSpeed, Dt);
    RightTrackPhaseDeg = VlRevuDrive::StepTrackPhaseDeg(RightTrackPhaseDeg, RightTrackSpeed, Dt);
}

void AVlRevuPawn::NoteObstacle(bool bBlocked, double MovedCm)
{
    // A swept move stops a hair short of what blocks it, so a rover pushing on creeps into that gap
    // on the next step without a hit. Counting that step as clear would flick the mood between
    // Negativo and Atento against a wall; the rover is clear of the obstacle only once it has
    // moved freely for ClearOfObstacleCm.
    const bool bWasAtObstacle = bAtObstacle;
    if (bBlocked)
    {
        bAtObstacle = true;
        // Each blocked step starts the count afresh, so free travel from before it does not help
        // to clear the obstacle.
        FreeTravelSinceBlockCm = 0.0;
    }
    else if (bAtObstacle)
    {
        // If ClearOfObstacleCm were 20, free steps of 8 cm would clear the rover on the third, at
        // 24.
        FreeTravelSinceBlockCm += MovedCm;
        bAtObstacle = FreeTravelSinceBlockCm < ClearOfObstacleCm;
    }
    // The mood gets the steadied state and its previous value, not the raw hit, so it sees one
    // change on arrival and one on leaving.
    MoodState.NoteBlocked(bAtObstacle, bWasAtObstacle, Rig);
}

void AVlRevuPawn::SnapToGround()
{
    // FitGround traces around the actor's height, so lifting the body first lets it find ground
    // that lies above the spawn point. From a height of 0 the traces run from 400 down to -650.
    SetActorLocation(GetActorLocation() + FVector(0.0, 0.0, 150.0));
    const FGroundFit Fit = FitGround(GetActorLocation(), GetActorRotation().Yaw);
    // The rover gives up only when all four corners miss, and then it keeps the raised position.
    if (!Fit.bAnyHit)
    {
        UE_LOG(LogVantorell, Log, "REVU: sin suelo bajo las esquinas; se queda en el aire");
        return;
    }
    SetActorLocationAndRotation(Fit.Location, Fit.Rotation);
    // These heights become the fallback for later traces that miss, and the arms start at their
    // fitted angles instead of swinging into them on the first steps.
    CornerGroundZ = Fit.GroundZ;
    CornerArmDeg = Fit.ArmDeg;
    const double MeanGroundZ = (Fit.GroundZ[0] + Fit.GroundZ[1] + Fit.GroundZ[2] + Fit.GroundZ[3]) / 4.0;
    UE_LOG(LogVantorell, Log, "REVU: asentado en (%.0f, %.0f, %.0f), %.0f cm sobre el suelo", Fit.Location.X,
           Fit.Location.Y, Fit.Location.Z, Fit.Location.Z - MeanGroundZ);
}

float AVlRevuPawn::GetTiltDeg() const
{
    // The up vector's Z is the cosine of the tilt: 1 gives 0 degrees, 0.5 gives 60. Rounding can
    // push it just past 1, where acos would return NaN, hence the clamp.
    const double UpZ = FMath::Clamp(GetActorUpVector().Z, -1.0, 1.0);
    return static_cast<float>(FMath::RadiansToDegrees(std::acos(UpZ)));
}

FVector AVlRevuPawn::GetCornerLocation(int32_t Index) const
{
    // An index outside 0 to 3 would read past the offset table, so the body's own location is
    // returned for it.
    if (Index < 0 || Index > 3)
    {
        return GetActorLocation();
    }
    return GetActorTransform().TransformPosition(CornerBottomOffset(Index));
}

// ----- Energy

void AVlRevuPawn::StepEnergy(float DeltaSeconds)
{
    VlRevuDrive::FVlRevuPowerInput Input;
    Input.LeftSpeed = LeftTrackSpeed;
    Input.RightSpeed = RightTrackSpeed;
    Input.ForwardSpeed = ForwardSpeed;
    // The Z of a unit vector is the sine of the climb: 0.5 for a nose raised by 30 degrees,
    // negative downhill.
    Input.ForwardZ = GetActorForwardVector().Z;
    Input.RollingCoefficient = RollingCoefficient;
    Input.DrivetrainEfficiency = DrivetrainEfficiency;
    Input.HotelLoad_kW = HotelLoad_kW;
    Input.ArmPower_kW = ArmPower_kW;
    Input.bArmBusy = Arm.IsBusy();
    Power_kW = VlRevuDrive::Power_kW(Input);
    // The battery keeps its own copies, so they are refreshed each frame to pick up a change in
    // the pawn's values.
    Battery.Capacity_kWh = EnergyCapacity_kWh;
    Battery.HotelLoad_kW = HotelLoad_kW;
    Battery.StepFrame(Power_kW, DeltaSeconds);
    // A capacity of zero or less counts as low, and testing it first means the fraction is not
    // asked for in that case.
    const bool bLowCharge = EnergyCapacity_kWh <= 0.0 || Battery.GetFraction() < VlRevuDrive::LowChargeFraction;
    MoodState.NoteCharge(bLowCharge, Rig);
}

float AVlRevuPawn::GetEnergyFraction() const
{
    // With no capacity the result is 0, which avoids the division. 30 kWh out of 40 gives 0.75.
    return EnergyCapacity_kWh > 0.0 ? static_cast<float>(Battery.Energy_kWh / EnergyCapacity_kWh) : 0.0f;
}

void AVlRevuPawn::HandleTimeAdvanced(double FromSeconds, double ToSeconds, const FText& Reason)
{
    // The clock can advance before this frame's StepEnergy has run, so the load is refreshed here
    // as well.
    Battery.HotelLoad_kW = HotelLoad_kW;
    Battery.OnClockAdvanced(FromSeconds, ToSeconds);
}

// ----- Look and views

void AVlRevuPawn::AddLookInput(float YawDeg, float PitchDeg)
{
    Look.AddInput(YawDeg, PitchDeg, LookSensitivity);
}

void AVlRevuPawn::SetLook(float YawDeg, float PitchDeg)
{
    // The look is set through AddInput as a difference, unscaled by the sensitivity: going from a
    // yaw of 20 to 50 adds 30. TravelDeg is put back afterwards, so looks set by code do not count
    // as travel.
    const float Travel = Look.TravelDeg;
    Look.AddInput(YawDeg - Look.YawDeg, PitchDeg - Look.PitchDeg, 1.0f);
    Look.TravelDeg = Travel;
}

void AVlRevuPawn::SetExteriorView(bool bExterior)
{
    bExteriorView = bExterior;
    UCameraComponent* Active = bExterior ? ExteriorCamera : MastCamera;
    UCameraComponent* Inactive = bExterior ? MastCamera : ExteriorCamera;
    Inactive->Deactivate();
    Active->Activate();
    // The mast camera sits inside the head: the head is not drawn in the rover's own view then.
    if (UStaticMeshComponent* Head = FindPart(HeadPartName))
    {
        // The flag is set on each component by itself, so everything mounted below the head has to
        // be visited too, or it would float in front of the mast camera.
        std::vector<USceneComponent*> Below;
        Head->GetChildrenComponents(true, Below);
        Head->SetOwnerNoSee(!bExterior);
        for (USceneComponent* Child : Below)
        {
            if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Child))
            {
                Primitive->SetOwnerNoSee(!bExterior);
            }
        }
    }
}

UCameraComponent* AVlRevuPawn::GetActiveCamera() const
{
    return bExteriorView ? ExteriorCamera : MastCamera;
}

void AVlRevuPawn::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    if (const UCameraComponent* Camera = GetActiveCamera())
    {
        // The view comes straight from the camera component, so its field of view and
        // post-processing reach the screen with its position.
        Camera->GetCameraView(DeltaTime, OutResult);
        return;
    }
    APawn::CalcCamera(DeltaTime, OutResult);
}

void AVlRevuPawn::ApplySettings(const FVlSettings& Settings)
{
    const float FieldOfView = FMath::Clamp(Settings.FieldOfView, VlSettingsRange::MinFieldOfView,
                                           VlSettingsRange::MaxFieldOfView);
    MastCamera->SetFieldOfView(FieldOfView);
    ExteriorCamera->SetFieldOfView(FieldOfView);
    // The lens effects go to the mast camera alone, so the exterior view does not get them.
    FPostProcessSettings& Lens = MastCamera->PostProcessSettings;
    // The overrides stay on even with the effects switched off, because the zeros must replace
    // values set elsewhere. The vignette drops to 0.25 then, not to zero.
    Lens.bOverride_SceneFringeIntensity = true;
    Lens.bOverride_VignetteIntensity = true;
    Lens.bOverride_FilmGrainIntensity = true;
    Lens.SceneFringeIntensity = Settings.bCameraEffects ? 1.2f : 0.0f;
    Lens.VignetteIntensity = Settings.bCameraEffects ? 0.55f : 0.25f;
    Lens.FilmGrainIntensity = Settings.bCameraEffects ? 0.18f : 0.0f;
}

// ----- Mood

void AVlRevuPawn::SetMood(EVlRevuMood NewMood)
{
    MoodState.Start(NewMood, Rig);
}

void AVlRevuPawn::PlayAcknowledge()
{
    MoodState.PlayAcknowledge(Rig);
    UE_LOG(LogVantorell, Log, "REVU: acuse de tarea");
}

// ----- Arm and kit

bool AVlRevuPawn::StartArmTransfer(const FVector& From, const FVector& To, std::function<void()> OnDone)
{
    // UpdateRigPose passes Arm.Target to SolveArmPose as a world position, so both ends are given
    // in world centimetres, not in the rig's metres.
    return Arm.Start(From, To, std::move(OnDone));
}

FVector AVlRevuPawn::GetArmTipLocation() const
{
    if (const UStaticMeshComponent* Wrist = FindPart(WristPitchPartName))
    {
        // The tip is taken as 36 cm ahead of the wrist joint, along the direction it points.
        // Without a wrist part, a point 300 cm ahead of the body stands in for it.
        return Wrist->GetComponentLocation() + Wrist->GetForwardVector() * 36.0;
    }
    return GetActorLocation() + GetActorForwardVector() * 300.0;
}

void AVlRevuPawn::SetCarryingKit(bool bCarry)
{
    bCarryingKit = bCarry;
    Kit->SetVisibility(bCarry, true);
}

UStaticMeshComponent* AVlRevuPawn::FindPart(FName PartName) const
{
    // The lookup uses find, so asking for an unknown name adds no empty entry to Parts. Callers
    // must handle null, the normal result when the rig did not load.
    const auto Found = Parts.find(PartName);
    return Found == Parts.end() ? nullptr : Found->second;
}
