#include "Vantorell/World/VlBaseAntenna.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Controller.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Core/VlCommsSubsystem.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Education/VlEducationSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlInteractableComponent.h"
#include "Vantorell/World/VlMarsSky.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#define LOCTEXT_NAMESPACE "VlAntena"

namespace
{
const FName KitFlag("c12_kit_entregado");
const FName BallastFlag("c12_lastre_listo");
const FName MastFlag("c12_mastil_izado");
const FName SentFlag("c12_mensaje_enviado");
const FName AimChallenge("apuntar_y_esperar");
const FName AimSolvedFlag("reto_apuntar_y_esperar_resuelto");

const FName BasePart("SM_Antena_Base");
const FName MastPart("SM_Antena_Mastil");
const FName WinchPart("SM_Antena_Malacate");
const FName AzimuthPart("SM_Antena_Acimut");
const FName ElevationPart("SM_Antena_Elevacion");
const FName RegolithParts[] = {"SM_Antena_Regolito_Vacia", "SM_Antena_Regolito_Media", "SM_Antena_Regolito_Llena"};
const FName LoweredPose("abatida");
const FName RaisedPose("izada");

constexpr double RadToDeg = 180.0 / std::numbers::pi;
constexpr double MinAimElevationDeg = -5.0;
constexpr double MaxAimElevationDeg = 90.0;
// The aim the dish starts with above the horizon.
constexpr double StartAimElevationDeg = 10.0;
// The mast follows the held key with this rate (per second) of the remaining way.
constexpr float HoistEaseRate = 6.0f;
// The winch drum turns 20 times over the whole hoist.
constexpr double WinchDegPerHoist = 7200.0;
// Where the arm scoops, in front of the rover and to its right, cm; and above the ground.
constexpr double ScoopAheadCm = 215.0;
constexpr double ScoopRightCm = 34.0;
constexpr double ScoopAboveGroundCm = 5.0;
// The arm lets go this high over the ballast box, cm.
constexpr double DropAboveBallastCm = 70.0;
// The ballast block: 80 % of the base's footprint, 0.45 of a metre high when full.
constexpr double BallastFootprintScale = 0.008;
constexpr double BallastFullScale = 0.45;
constexpr double BallastMinScale = 0.01;
constexpr double BallastRaiseCm = 8.0;
// Without a base mesh the box is 110 cm square.
constexpr double DefaultBaseHalfCm = 55.0;
constexpr double BaseHalfHeightCm = 150.0;

const FLinearColor MarkerColor{0.25f, 0.85f, 1.0f, 1.0f};
const FLinearColor RegolithColor{0.32f, 0.17f, 0.09f, 1.0f};
const FLinearColor LightMetal{0.55f, 0.55f, 0.56f, 1.0f};
const FLinearColor DarkMetal{0.12f, 0.12f, 0.13f, 1.0f};
const FLinearColor DishWhite{0.8f, 0.8f, 0.78f, 1.0f};

FVector Lerp(const FVector& A, const FVector& B, double T)
{
    return A + (B - A) * T;
}

// A rig triple (x, y, z) in degrees as the part's relative rotation.
FRotator TripleToRotator(const FVector& T)
{
    return FRotator(-T.Y, -T.Z, T.X);
}

FVector PoseTriple(const FVlRig& Rig, FName Pose, FName Part)
{
    const auto PoseIt = Rig.Poses.find(Pose);
    if (PoseIt == Rig.Poses.end())
    {
        return FVector();
    }
    const auto PartIt = PoseIt->second.find(Part);
    return PartIt == PoseIt->second.end() ? FVector() : PartIt->second;
}
} // namespace

AVlBaseAntenna::AVlBaseAntenna()
{
    PrimaryActorTick.bCanEverTick = true;

    Base = CreateDefaultSubobject<UBoxComponent>("Colision");
    SetRootComponent(Base);
    Base->SetBoxExtent(FVector(60, 60, BaseHalfHeightCm));
    Base->SetCollisionObjectType(ECC_WorldDynamic);
    Base->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    Base->SetCollisionResponseToAllChannels(ECR_Block);
    Base->SetHiddenInGame(true);

    RigRoot = CreateDefaultSubobject<USceneComponent>("RaizRig");
    RigRoot->SetupAttachment(Base);

    Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactivo");
    Interactable->MaxDistance = InteractDistanceCm;

    SiteMarker = CreateDefaultSubobject<UStaticMeshComponent>("MarcaSitio");
    SiteMarker->SetupAttachment(Base);
    SiteMarker->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cylinder.Cylinder"));
    SiteMarker->SetRelativeScale3D(FVector(6, 6, 0.02));
    SiteMarker->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SiteMarker->SetCastShadow(false);

    BallastFill = CreateDefaultSubobject<UStaticMeshComponent>("LastreSustituto");
    BallastFill->SetupAttachment(RigRoot);
    BallastFill->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, "/Engine/BasicShapes/Cube.Cube"));
    BallastFill->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    BallastFill->SetVisibility(false);

    Tags = {"SitioAntena", "BaseMastil", "Malacate", "Consola"};
}

VlRig::FVlPlaceholderTable AVlBaseAntenna::BuildPlaceholderTable()
{
    const auto Shape = [](const char* Kind, FVector Size, FVector Offset, FRotator Rotation, FLinearColor Color) {
        FVlPlaceholderShape S;
        S.Shape = Kind;
        S.Size_M = Size;
        S.Offset_M = Offset;
        S.Rotation = Rotation;
        S.Color = Color;
        return S;
    };
    return {
        {"SM_Antena_Base", Shape("Cube", {1.1, 1.1, 0.7}, {0, 0, 0.35}, {}, LightMetal)},
        {"SM_Antena_Mastil", Shape("Cylinder", {0.12, 0.12, 4.19}, {0, 0, 2.095}, {}, LightMetal)},
        {"SM_Antena_Acimut", Shape("Cylinder", {0.22, 0.22, 0.3}, {0, 0, 0.15}, {}, DarkMetal)},
        {"SM_Antena_Elevacion", Shape("Cube", {0.25, 0.3, 0.12}, {0.1, 0, 0}, {}, DarkMetal)},
        {"SM_Antena_Plato", Shape("Cylinder", {1.0, 1.0, 0.12}, {0, 0, 0}, FRotator(90, 0, 0), DishWhite)},
        {"SM_Antena_CajaElectronica", Shape("Cube", {0.22, 0.25, 0.25}, {0, 0, 0}, {}, DarkMetal)},
        {"SM_Antena_Malacate", Shape("Cylinder", {0.18, 0.18, 0.2}, {0, 0, 0}, FRotator(0, 0, 90), DarkMetal)},
    };
}

void AVlBaseAntenna::BeginPlay()
{
    AActor::BeginPlay();
    BuildRig();

    const FVector Forward = GetRootComponent() != nullptr ? GetRootComponent()->GetForwardVector() : FVector(1, 0, 0);
    AimAzimuthDeg = AVlMarsSky::DirectionToAzEl(Forward).X;
    AimElevationDeg = StartAimElevationDeg;

    if (UMaterialInterface* Glow = LoadObject<UMaterialInterface>(nullptr, "/Game/Materials/M_VlEmisivo.M_VlEmisivo"))
    {
        MarkerMID = SiteMarker->CreateDynamicMaterialInstance(0, Glow);
        if (MarkerMID != nullptr)
        {
            MarkerMID->SetVectorParameterValue("Color", MarkerColor);
            MarkerMID->SetScalarParameterValue("IntensidadCdM2", 60.0f);
        }
    }
    else
    {
        VlRig::ApplyPlaceholderMaterial(SiteMarker, MarkerColor);
    }
    VlRig::ApplyPlaceholderMaterial(BallastFill, RegolithColor);

    Interactable->OnInteractNative.AddUObject(this, &AVlBaseAntenna::HandleInteract);
    UpdatePrompt();
    UpdateRigPose();
}

void AVlBaseAntenna::BuildRig()
{
    if (!RigParts.empty() || !VlRig::LoadRig(Rig, RigFile))
    {
        return;
    }
    RigParts = VlRig::BuildParts(this, RigRoot, Rig, MeshFolder, BuildPlaceholderTable(), RealMeshCount);
    // Built hidden: the rig shows once the kit has arrived (bRigShown starts false).
    for (const auto& [Name, Part] : RigParts)
    {
        Part->SetVisibility(false, true);
    }
    UE_LOG(LogVantorell, Display, "Antena: %d piezas, %d con malla real (%s).", static_cast<int32_t>(RigParts.size()),
           RealMeshCount, MeshFolder.c_str());

    FVector Min(-DefaultBaseHalfCm, -DefaultBaseHalfCm, 0);
    FVector Max(DefaultBaseHalfCm, DefaultBaseHalfCm, 0);
    const auto BaseIt = RigParts.find(BasePart);
    if (BaseIt != RigParts.end() && BaseIt->second->GetStaticMesh() != nullptr)
    {
        const FBox Box = BaseIt->second->GetStaticMesh()->GetBoundingBox();
        Min = Box.Min;
        Max = Box.Max;
    }
    Base->SetBoxExtent(FVector((Max.X - Min.X) / 2, (Max.Y - Min.Y) / 2, BaseHalfHeightCm));
    BallastBaseLocation = FVector((Max.X + Min.X) / 2, (Max.Y + Min.Y) / 2, Min.Z + BallastRaiseCm);
    BallastFill->SetRelativeLocation(BallastBaseLocation);
    BallastFill->SetRelativeScale3D(
        FVector((Max.X - Min.X) * BallastFootprintScale, (Max.Y - Min.Y) * BallastFootprintScale, BallastMinScale));
}

bool AVlBaseAntenna::HasFlag(FName Flag) const
{
    const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance());
    return Narrative != nullptr && Narrative->HasFlag(Flag);
}

void AVlBaseAntenna::SetFlag(FName Flag) const
{
    if (UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance()))
    {
        Narrative->SetFlag(Flag);
    }
}

void AVlBaseAntenna::AdvanceClock(double Minutes, const FText& Reason) const
{
    if (UVlMissionClock* Clock = GetMissionClock(GetGameInstance()))
    {
        Clock->AdvanceBy(Minutes * 60.0, Reason);
    }
}

EVlAntennaStage AVlBaseAntenna::GetStage() const
{
    if (GetNarrativeSubsystem(GetGameInstance()) == nullptr || !HasFlag(KitFlag))
    {
        return EVlAntennaStage::EsperandoKit;
    }
    if (!HasFlag(BallastFlag))
    {
        return EVlAntennaStage::Lastre;
    }
    if (!HasFlag(MastFlag))
    {
        return EVlAntennaStage::Izar;
    }
    if (!HasFlag(AimSolvedFlag))
    {
        return EVlAntennaStage::Apuntar;
    }
    return HasFlag(SentFlag) ? EVlAntennaStage::Lista : EVlAntennaStage::Enviar;
}

bool AVlBaseAntenna::IsAimAvailable() const
{
    const UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    return Education != nullptr && Education->HasActiveChallenge() &&
           Education->GetActiveInstance().ChallengeId == AimChallenge;
}

bool AVlBaseAntenna::IsLocked() const
{
    const UGameInstance* Game = GetGameInstance();
    const UVlCommsSubsystem* Comms = Game != nullptr ? Game->GetSubsystem<UVlCommsSubsystem>() : nullptr;
    return Comms != nullptr && Comms->IsAntennaInstalled() && Comms->IsPointingLocked();
}

void AVlBaseAntenna::SetAim(double AzimuthDeg, double ElevationDeg)
{
    AimAzimuthDeg = std::fmod(AzimuthDeg + 360.0, 360.0);
    if (AimAzimuthDeg < 0.0)
    {
        // Far below -360 the modulo is still negative; wrap the rest of the way.
        AimAzimuthDeg += 360.0;
    }
    AimElevationDeg = std::clamp(ElevationDeg, MinAimElevationDeg, MaxAimElevationDeg);
    const UGameInstance* Game = GetGameInstance();
    if (UVlCommsSubsystem* Comms = Game != nullptr ? Game->GetSubsystem<UVlCommsSubsystem>() : nullptr)
    {
        Comms->SetAntennaPointing(AimAzimuthDeg, AimElevationDeg);
    }
}

void AVlBaseAntenna::AimStep(float X, float Y, bool bFine, float DeltaSeconds)
{
    if (bTracking)
    {
        return;
    }
    const double Rate = bFine ? FineAimRateDegPerSecond : AimRateDegPerSecond;
    SetAim(AimAzimuthDeg + Rate * X * DeltaSeconds, AimElevationDeg + Rate * Y * DeltaSeconds);
}

void AVlBaseAntenna::Acknowledge(AController* Instigator)
{
    if (AVlRevuPawn* Rover = Instigator != nullptr ? Cast<AVlRevuPawn>(Instigator->GetPawn()) : nullptr)
    {
        Rover->PlayAcknowledge();
    }
}

void AVlBaseAntenna::HandleInteract(UVlInteractableComponent*, AController* Instigator)
{
    switch (GetStage())
    {
    case EVlAntennaStage::Lastre:
        RequestScoop(Instigator);
        return;
    case EVlAntennaStage::Izar:
        HoistFraction = 1.0f;
        AdvanceClock(HoistMissionMinutes, LOCTEXT("ReasonHoist", "Izar el mástil y tensar los vientos"));
        SetFlag(MastFlag);
        Acknowledge(Instigator);
        return;
    case EVlAntennaStage::Enviar:
        // The chapter script hears the flag and sends the message.
        SetFlag(SentFlag);
        Acknowledge(Instigator);
        return;
    default:
        // Waiting for the kit, aiming (the controller aims instead) and done: nothing to do here.
        return;
    }
}

bool AVlBaseAntenna::RequestScoop(AController* Instigator)
{
    if (GetStage() != EVlAntennaStage::Lastre || ScoopsDone + PendingScoops >= ScoopsRequired)
    {
        return false;
    }
    AVlRevuPawn* Rover = Instigator != nullptr ? Cast<AVlRevuPawn>(Instigator->GetPawn()) : nullptr;
    if (Rover == nullptr)
    {
        DeliverScoop();
        return true;
    }
    if (Rover->IsArmBusy())
    {
        return false;
    }
    const FVector RoverAt = Rover->GetActorLocation();
    // The rover keeps the ground height under each of its four corners.
    const std::array<double, 4>& Corners = Rover->GetCornerGroundZ();
    const double Ground = (Corners[0] + Corners[1] + Corners[2] + Corners[3]) / 4.0;
    const FVector Forward = FVector(Rover->GetActorForwardVector().X, Rover->GetActorForwardVector().Y, 0).GetSafeNormal();
    const FVector Right = FVector(Rover->GetActorRightVector().X, Rover->GetActorRightVector().Y, 0).GetSafeNormal();
    FVector Pickup = RoverAt + Forward * ScoopAheadCm + Right * ScoopRightCm;
    Pickup.Z = Ground + ScoopAboveGroundCm;
    const FVector Drop = BallastFill->GetComponentLocation() + FVector(0, 0, DropAboveBallastCm);

    ++PendingScoops;
    const TWeakObjectPtr<AVlBaseAntenna> WeakThis(this);
    const TWeakObjectPtr<AVlRevuPawn> WeakRover(Rover);
    const bool bStarted = Rover->StartArmTransfer(Pickup, Drop, [WeakThis, WeakRover] {
        AVlBaseAntenna* Antenna = WeakThis.Get();
        if (Antenna == nullptr)
        {
            return;
        }
        Antenna->PendingScoops = std::max(0, Antenna->PendingScoops - 1);
        Antenna->DeliverScoop();
        if (AVlRevuPawn* Arm = WeakRover.Get(); Arm != nullptr && Antenna->ScoopsDone >= Antenna->ScoopsRequired)
        {
            Arm->PlayAcknowledge();
        }
    });
    if (!bStarted)
    {
        --PendingScoops;
    }
    return bStarted;
}

void AVlBaseAntenna::DeliverScoop()
{
    if (ScoopsDone >= ScoopsRequired)
    {
        return;
    }
    ++ScoopsDone;
    BallastMass_Kg = ScoopsDone * ScoopVolume_M3 * RegolithDensityKgM3;
    AdvanceClock(ScoopMissionMinutes, LOCTEXT("ReasonScoop", "Palear regolito"));
    if (ScoopsDone >= ScoopsRequired)
    {
        SetFlag(BallastFlag);
    }
}

void AVlBaseAntenna::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    MarkerPulseSeconds += DeltaSeconds;
    const EVlAntennaStage Stage = GetStage();
    SyncWithFlags();
    ShowRig(Stage != EVlAntennaStage::EsperandoKit);
    if (MarkerMID != nullptr)
    {
        MarkerMID->SetScalarParameterValue("IntensidadCdM2", 30.0f * std::sin(2.0f * MarkerPulseSeconds) + 40.0f);
    }
    UpdateHoist(Stage, DeltaSeconds);
    UpdatePointing();
    UpdateLockHold(DeltaSeconds);
    UpdatePrompt();
    UpdateRigPose();
}

void AVlBaseAntenna::SyncWithFlags()
{
    // A loaded game or a skipped stage shows the full box.
    if (HasFlag(BallastFlag) && ScoopsDone < ScoopsRequired)
    {
        ScoopsDone = ScoopsRequired;
        BallastMass_Kg = ScoopsDone * ScoopVolume_M3 * RegolithDensityKgM3;
    }
}

void AVlBaseAntenna::ShowRig(bool bShown)
{
    if (bShown != bRigShown)
    {
        bRigShown = bShown;
        for (const auto& [Name, Part] : RigParts)
        {
            Part->SetVisibility(bShown, true);
        }
    }
    SiteMarker->SetVisibility(!bShown);
}

void AVlBaseAntenna::UpdateHoist(EVlAntennaStage Stage, float DeltaSeconds)
{
    if (Stage == EVlAntennaStage::Izar)
    {
        // The mast rises while the key is held and sinks back when it is let go early.
        const float Target = Interactable->HoldProgress;
        const float K = std::clamp(HoistEaseRate * DeltaSeconds, 0.0f, 1.0f);
        const float Gap = Target - HoistFraction;
        HoistFraction = Gap * Gap >= 1e-8f ? HoistFraction + K * Gap : Target;
        return;
    }
    if (HasFlag(MastFlag))
    {
        HoistFraction = 1.0f;
    }
    if (Stage == EVlAntennaStage::Enviar || Stage == EVlAntennaStage::Lista)
    {
        bTracking = true;
    }
}

void AVlBaseAntenna::UpdatePointing()
{
    const UGameInstance* Game = GetGameInstance();
    if (bTracking)
    {
        if (const UVlMissionClock* Clock = GetMissionClock(Game))
        {
            const FVlSkyPosition Earth = Clock->GetEarthPosition();
            SetAim(Earth.AzimuthDeg, Earth.ElevationDeg);
        }
        return;
    }
    UVlCommsSubsystem* Comms = Game != nullptr ? Game->GetSubsystem<UVlCommsSubsystem>() : nullptr;
    if (Comms != nullptr && HasFlag(MastFlag))
    {
        Comms->SetAntennaPointing(AimAzimuthDeg, AimElevationDeg);
    }
}

void AVlBaseAntenna::UpdateLockHold(float DeltaSeconds)
{
    LockHeldSeconds = IsAimAvailable() && IsLocked() ? LockHeldSeconds + DeltaSeconds : 0.0f;
    if (LockHeldSeconds < LockHoldSeconds)
    {
        return;
    }
    UVlEducationSubsystem* Education = GetEducationSubsystem(GetGameInstance());
    if (Education == nullptr || !Education->HasActiveChallenge())
    {
        return;
    }
    const FVlChallengeInstance Instance = Education->GetActiveInstance();
    if (Instance.Template != EVlChallengeTemplate::ApuntarAntena)
    {
        return;
    }
    // Holding the link is the answer: the solved flag moves the stage on and tracking begins.
    FVlChallengeAnswer Answer;
    Answer.Number = Instance.ExpectedNumber;
    Answer.Number2 = Instance.ExpectedNumber2;
    Education->SubmitAnswer(Answer);
    LockHeldSeconds = 0.0f;
}

void AVlBaseAntenna::UpdatePrompt()
{
    Interactable->HoldSeconds = 0.0f;
    Interactable->bEnabled = true;
    switch (GetStage())
    {
    case EVlAntennaStage::EsperandoKit:
        Interactable->Prompt = LOCTEXT("PromptKit", "Sitio de la antena");
        Interactable->bEnabled = false;
        break;
    case EVlAntennaStage::Lastre:
        Interactable->Prompt = FText::Format(LOCTEXT("PromptScoop", "Palear regolito a la caja de lastre  ({0}/{1})"),
                                             ScoopsDone, ScoopsRequired);
        Interactable->bEnabled = PendingScoops == 0;
        break;
    case EVlAntennaStage::Izar:
        Interactable->Prompt = LOCTEXT("PromptHoist", "Mantén: izar el mástil con el malacate");
        Interactable->HoldSeconds = HoistHoldSeconds;
        break;
    case EVlAntennaStage::Apuntar:
        Interactable->bEnabled = IsAimAvailable();
        Interactable->Prompt = Interactable->bEnabled ? LOCTEXT("PromptAim", "Apuntar el plato a la Tierra")
                                                      : LOCTEXT("PromptWait", "Mástil izado");
        break;
    case EVlAntennaStage::Enviar:
        Interactable->Prompt = LOCTEXT("PromptSend", "Enviar «Aquí base Redaved.»");
        break;
    case EVlAntennaStage::Lista:
        Interactable->Prompt = LOCTEXT("PromptDone", "Enlace con la Tierra");
        Interactable->bEnabled = false;
        break;
    }
}

void AVlBaseAntenna::UpdateRigPose()
{
    if (RigParts.empty())
    {
        return;
    }
    std::map<FName, FVector> Triples;
    for (const FName Pose : {LoweredPose, RaisedPose})
    {
        const auto It = Rig.Poses.find(Pose);
        if (It == Rig.Poses.end())
        {
            continue;
        }
        for (const auto& [Part, Unused] : It->second)
        {
            Triples[Part] = Lerp(PoseTriple(Rig, LoweredPose, Part), PoseTriple(Rig, RaisedPose, Part), HoistFraction);
        }
    }
    Triples[MastPart] = FVector(0, 90.0 * (1.0 - HoistFraction), 0);
    Triples[WinchPart] = FVector(0, std::fmod(HoistFraction * WinchDegPerHoist, 360.0), 0);
    if (HoistFraction > 0.999f)
    {
        const FVector D = GetRootComponent()->GetComponentQuat().UnrotateVector(
            AVlMarsSky::AzElToDirection(static_cast<float>(AimAzimuthDeg), 0.0f));
        Triples[AzimuthPart] = FVector(0, 0, std::atan2(-D.Y, D.X) * RadToDeg);
        Triples[ElevationPart] = FVector(0, -AimElevationDeg, 0);
    }
    for (const auto& [Name, Part] : RigParts)
    {
        const auto It = Triples.find(Name);
        Part->SetRelativeRotation(It != Triples.end() ? TripleToRotator(It->second) : FRotator());
    }

    const double Fill = ScoopsRequired < 1 ? 0.0 : static_cast<double>(ScoopsDone) / ScoopsRequired;
    bool bRegolithMeshes = false;
    for (const FName Part : RegolithParts)
    {
        const auto It = RigParts.find(Part);
        bRegolithMeshes |= It != RigParts.end() && It->second->GetStaticMesh() != nullptr;
    }
    if (bRegolithMeshes)
    {
        const int32_t Shown = Fill <= 0.0 ? 0 : (Fill < 0.99 ? 1 : 2);
        for (int32_t Index = 0; Index < 3; ++Index)
        {
            const auto It = RigParts.find(RegolithParts[Index]);
            if (It != RigParts.end())
            {
                It->second->SetVisibility(bRigShown && Index == Shown, true);
            }
        }
        BallastFill->SetVisibility(false);
        return;
    }
    const FVector Scale = BallastFill->GetRelativeScale3D();
    const double Height = std::max(BallastFullScale * Fill, BallastMinScale);
    BallastFill->SetRelativeScale3D(FVector(Scale.X, Scale.Y, Height));
    BallastFill->SetRelativeLocation(BallastBaseLocation + FVector(0, 0, 50.0 * Height));
    BallastFill->SetVisibility(Fill > 0.0 && bRigShown);
}

#undef LOCTEXT_NAMESPACE
