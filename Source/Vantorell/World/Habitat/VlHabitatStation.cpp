#include "Vantorell/World/Habitat/VlHabitatStation.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Core/StringUtil.h"
#include "Platform/Physics/CollisionProfile.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/CameraActor.h"
#include "Platform/World/PlayerController.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/TextRenderComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Characters/VlRig.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Core/VlResourceSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/UI/VlHUD.h"
#include "Vantorell/World/Habitat/VlCap24Play.h"
#include "Vantorell/World/VlInteractableComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
const FName BoardStation("tablero_recursos");
const FName BusPanelStation("cuadro_buses");
const FName TerminalStation("terminal_registro");
const FName WashingStation("estacion_lavado");
const FName PotatoTray("charola_papa");

// The sprout without its mesh: a small green cone on the tray.
constexpr const char* SproutFallbackShape = "/Engine/BasicShapes/Cone.Cone";
const FVector SproutFallbackScale(0.004, 0.004, 0.006);
const FLinearColor SproutFallbackColor(0.35f, 0.75f, 0.18f, 1.0f);
// The sprout stands this far above the top of the station's box, cm.
constexpr double SproutAboveTopCm = 0.3;

const FColor ScreenColor{150, 220, 255, 255};

UStaticMesh* LoadMeshQuietly(const std::string& Path)
{
    return Path.empty() ? nullptr : LoadObject<UStaticMesh>(nullptr, Path, nullptr, LOAD_Quiet);
}
} // namespace

AVlHabitatStation::AVlHabitatStation()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickInterval = TickIntervalSeconds;

    Box = CreateDefaultSubobject<UBoxComponent>("Colision");
    SetRootComponent(Box);
    Box->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
    Box->SetCollisionObjectType(ECC_WorldStatic);
    Box->SetCollisionResponseToAllChannels(ECR_Block);
    // Only the box: its children are not attached yet.
    Box->SetHiddenInGame(true);

    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Malla");
    Mesh->SetupAttachment(Box);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    Sprout = CreateDefaultSubobject<UStaticMeshComponent>("Brote");
    Sprout->SetupAttachment(Box);
    Sprout->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Sprout->SetVisibility(false);

    Screen = CreateDefaultSubobject<UTextRenderComponent>("Pantalla");
    Screen->SetupAttachment(Box);
    Screen->SetHorizontalAlignment(EHTA_Center);
    Screen->SetVerticalAlignment(EVRTA_TextBottom);
    Screen->SetTextRenderColor(ScreenColor);
    Screen->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactivo");
    Interactable->MaxDistance = InteractDistanceCm;
}

void AVlHabitatStation::BeginPlay()
{
    AActor::BeginPlay();
    BuildBody();
    if (StationId == SproutTrayId)
    {
        BuildSprout();
    }

    Screen->SetRelativeLocation(ScreenOffset);
    Screen->SetWorldSize(ScreenTextSize);
    Screen->SetVisibility(ScreenTextSize > 0.0f, true);

    AddHighlightKeys();
    Interactable->OnInteractNative.AddUObject(this, &AVlHabitatStation::HandleInteract);
}

void AVlHabitatStation::BuildBody()
{
    if (UStaticMesh* Body = LoadMeshQuietly(MeshPath))
    {
        Mesh->SetStaticMesh(Body);
        const FBox Bounds = Body->GetBoundingBox();
        Box->SetBoxExtent((Bounds.Max - Bounds.Min) * 0.5);
        // The bounding box's centre at the station's origin, whatever the mesh's own pivot.
        Mesh->SetRelativeLocation((Bounds.Min + Bounds.Max) * -0.5);
        return;
    }
    const std::string Shape = PlaceholderShape.empty() ? std::string("Cube") : PlaceholderShape;
    Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, VlString::Printf("/Engine/BasicShapes/%s.%s", Shape.c_str(), Shape.c_str()),
                                                nullptr, LOAD_Quiet));
    Mesh->SetRelativeScale3D(PlaceholderSizeM);
    VlRig::ApplyPlaceholderMaterial(Mesh, PlaceholderColor);
    Box->SetBoxExtent(PlaceholderSizeM * 50.0);
}

void AVlHabitatStation::BuildSprout()
{
    if (UStaticMesh* Plant = LoadMeshQuietly(SproutMeshPath))
    {
        Sprout->SetStaticMesh(Plant);
    }
    else
    {
        Sprout->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, SproutFallbackShape, nullptr, LOAD_Quiet));
        Sprout->SetRelativeScale3D(SproutFallbackScale);
        VlRig::ApplyPlaceholderMaterial(Sprout, SproutFallbackColor);
    }
    Sprout->SetRelativeLocation(FVector(0.0, 0.0, Box->GetUnscaledBoxExtent().Z + SproutAboveTopCm));
}

void AVlHabitatStation::AddHighlightKeys()
{
    const std::vector<FName> Keys = VlCap24Play::GetStationMeshKey(StationId);
    Interactable->StepTag = Keys.empty() ? FName() : Keys.front();
    for (const FName Key : Keys)
    {
        if (!ActorHasTag(Key))
        {
            Tags.push_back(Key);
        }
    }
}

void AVlHabitatStation::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    const UGameInstance* Game = GetGameInstance();

    // 1. Page: an idle station can be neither focused nor used.
    if (Game != nullptr)
    {
        Interactable->bEnabled = !VlCap24Play::GetStationPage(Game, StationId).IsNone();
        Interactable->Prompt = VlCap24Play::GetStationPrompt(Game, StationId);
    }
    else
    {
        Interactable->bEnabled = false;
        Interactable->Prompt = FText();
    }

    // 2. Sprout.
    if (StationId == SproutTrayId)
    {
        const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
        const bool bShow = Narrative != nullptr && Narrative->HasFlag(SproutFlag);
        if (Sprout->IsVisible() != bShow)
        {
            Sprout->SetVisibility(bShow, true);
        }
    }

    // 3. Screen, about twice a second; a hidden one is looked at again every tick.
    ScreenCountdown -= DeltaSeconds;
    if (ScreenCountdown > 0.0f || !Screen->IsVisible())
    {
        return;
    }
    ScreenCountdown = ScreenRefreshSeconds;
    Screen->SetText(FText::FromString(BuildScreenText()));
}

void AVlHabitatStation::Use(AController* ByController)
{
    HandleInteract(Interactable, ByController);
}

void AVlHabitatStation::HandleInteract(UVlInteractableComponent* Used, AController* Instigator)
{
    const APlayerController* Player = Cast<APlayerController>(Instigator);
    if (AVlHUD* Display = Player != nullptr ? Player->GetHUD<AVlHUD>() : nullptr)
    {
        Display->OpenStation(this);
        return;
    }
    UE_LOG(LogVantorell, Log, "Estacion %s usada sin visor", StationId.ToString().c_str());
}

AVlHabitatStation* AVlHabitatStation::FindStation(const UWorld* World, FName StationId)
{
    if (World == nullptr)
    {
        return nullptr;
    }
    for (TActorIterator<AVlHabitatStation> It(World); It; ++It)
    {
        if (It->StationId == StationId && !It->IsActorBeingDestroyed())
        {
            return *It;
        }
    }
    return nullptr;
}

ACameraActor* AVlHabitatStation::GetMacroCamera()
{
    UWorld* World = GetWorld();
    if (MacroCamera.IsValid() || World == nullptr)
    {
        return MacroCamera.Get();
    }
    const USceneComponent* Root = GetRootComponent();
    const FTransform Where = MacroCameraTransform * (Root != nullptr ? Root->GetComponentTransform() : FTransform::Identity);
    ACameraActor* Camera = World->SpawnActor<ACameraActor>(Where.GetLocation(), Where.Rotator());
    if (Camera != nullptr)
    {
        Camera->GetCameraComponent()->SetFieldOfView(MacroCameraFov);
        Camera->GetCameraComponent()->SetConstraintAspectRatio(false);
    }
    MacroCamera = Camera;
    return Camera;
}

AActor* AVlHabitatStation::GetMacroCamera() const
{
    // Made on first request: lending the camera does not change what the station is.
    return const_cast<AVlHabitatStation*>(this)->GetMacroCamera();
}

std::string AVlHabitatStation::BuildScreenText() const
{
    std::string Text = VlCap24Play::GetStationTitle(StationId).ToUpper().ToString();
    AppendLiveLines(Text);
    return Text;
}

void AVlHabitatStation::AppendLiveLines(std::string& Text) const
{
    const UGameInstance* Game = GetGameInstance();
    const UVlResourceSubsystem* Resources = GetResourceSubsystem(Game);
    if (Resources == nullptr)
    {
        return;
    }
    using VlString::Printf;
    if (StationId == BoardStation)
    {
        const FVlResourceSnapshot Oxygen = Resources->GetSnapshot(EVlResource::Oxigeno);
        Text += Printf("\nO2 %.0f kg (%+.1f/sol)   CO2 %.2f kPa", Oxygen.Value, Oxygen.NetPerSol,
                       Resources->GetCo2PartialPressure_kPa());
        Text += Printf("\nAGUA %.0f L   ENERGIA %.1f / %.0f kW", Resources->GetSnapshot(EVlResource::Agua).Value,
                       Resources->GetPowerDemand_kW(), Resources->GetPowerSupply_kW());
        Text += Printf("\nCOMIDA %.1f soles   DOSIS VAVAD %.1f mSv", Resources->GetSnapshot(EVlResource::Comida).SecondaryValue,
                       Resources->GetCrewDose(EVlCrew::VavadRediv).Total_mSv);
        if (const UVlMissionClock* Clock = GetMissionClock(Game))
        {
            Text += Printf("\nENLACE %.1f min · %s", Clock->GetOneWayLightDelaySeconds() / 60.0,
                           Clock->GetClockText().ToString().c_str());
        }
    }
    else if (StationId == BusPanelStation)
    {
        for (const FVlBusPanelRow& Row : VlCap24Play::GetBusPanelRows(Game))
        {
            Text += Printf("\n%s  BUS %s  %.1f kW  %s", Row.Label.ToString().c_str(),
                           VlCap24Play::GetBusLabel(Row.Bus).ToString().c_str(), Row.Demand_kW, Row.bPowered ? "ON" : "OFF");
        }
        if (VlCap24Play::IsNight(Game))
        {
            Text += "\nNOCHE: BUS C DESCONECTADO";
        }
    }
    else if (StationId == TerminalStation)
    {
        const double Seconds = VlCap24Play::GetSecondsUntilReply(Game);
        if (Seconds > 0.0)
        {
            const int64_t Whole = static_cast<int64_t>(std::min(Seconds, 1e12));
            Text += Printf("\n«Marte sí da de comer.» llega en %lld:%02lld", static_cast<long long>(Whole / 60),
                           static_cast<long long>(Whole % 60));
        }
        else
        {
            int32_t FaultyIndex = 0;
            const std::vector<std::string> Log = VlCap24Play::GetRevuLogLines(FaultyIndex);
            Text += "\n" + (Log.empty() ? std::string() : Log.back());
        }
    }
    else if (StationId == WashingStation)
    {
        Text += Printf("\nPERCLORATO %.2f %%  (6 mg/g)", VlCap24Play::GetInitialPerchloratePct());
    }
    else if (StationId == SproutTrayId || StationId == PotatoTray)
    {
        Text += VlCap24Play::IsTraySown(Game, StationId) ? "\nSEMBRADA" : "\nVACÍA";
        if (VlCap24Play::IsThreeSolsBeat(Game))
        {
            Text += Printf("  ·  SOL %d DE 3", VlCap24Play::GetSolsSurvived(Game));
        }
    }
}
