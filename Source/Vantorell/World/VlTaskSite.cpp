/*
 * Turns a held interaction with a placed body into mission time, story flags and mission progress.
 * BeginPlay shapes the body and hands the settings to the interactable, whose event reaches
 * Perform through HandleInteract. Tick and Perform rest on the same two checks, IsDone and
 * IsRequiredActionCurrent, so what is offered and what is accepted follow one rule. The actor
 * stores no done state: it reads the narrative flags afresh, which is also how the sites of a
 * group learn of each other's work.
 */
#include "Vantorell/World/VlTaskSite.h"

#include "Platform/Assets/AssetLoader.h"
#include "Platform/Assets/BasicShapes.h"
#include "Platform/Assets/MaterialInstanceDynamic.h"
#include "Platform/Assets/StaticMesh.h"
#include "Platform/Core/GameInstance.h"
#include "Platform/Physics/ShapeComponent.h"
#include "Platform/World/Controller.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"
#include "Vantorell/Characters/VlRevuPawn.h"
#include "Vantorell/Characters/VlRig.h"
#include "Vantorell/Core/VlLog.h"
#include "Vantorell/Core/VlMissionClock.h"
#include "Vantorell/Narrative/VlMissionSubsystem.h"
#include "Vantorell/Narrative/VlNarrativeSubsystem.h"
#include "Vantorell/World/VlInteractableComponent.h"

namespace
{
// Half of a size in metres, in centimetres.
constexpr double HalfMetreCm = 50.0;
} // namespace

AVlTaskSite::AVlTaskSite()
{
    PrimaryActorTick.bCanEverTick = true;
    PrimaryActorTick.TickInterval = TickSeconds;

    Box = CreateDefaultSubobject<UBoxComponent>("Colision");
    SetRootComponent(Box);
    Box->SetCollisionObjectType(ECC_WorldDynamic);
    Box->SetCollisionResponseToAllChannels(ECR_Block);
    Box->SetHiddenInGame(true);

    Mesh = CreateDefaultSubobject<UStaticMeshComponent>("Malla");
    Mesh->SetupAttachment(Box);
    Mesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);

    Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactivo");
    Interactable->MaxDistance = InteractDistanceCm;
}

void AVlTaskSite::BeginPlay()
{
    AActor::BeginPlay();
    BuildBody();
    // Copied once, so a later change of these properties does not reach the interactable; Perform
    // reads Prompt live.
    Interactable->Prompt = Prompt;
    Interactable->HoldSeconds = HoldSeconds;
    Interactable->StepTag = GetFirstTag();
    Interactable->OnInteractNative.AddUObject(this, &AVlTaskSite::HandleInteract);
}

void AVlTaskSite::BuildBody()
{
    UStaticMesh* Own = MeshPath.empty() ? nullptr : LoadObject<UStaticMesh>(nullptr, MeshPath, nullptr, LOAD_Quiet);
    if (Own != nullptr)
    {
        Mesh->SetStaticMesh(Own);
        const FBox Bounds = Own->GetBoundingBox();
        // The extent is half the size: a mesh 120 cm wide gets 60.
        Box->SetBoxExtent((Bounds.Max - Bounds.Min) * 0.5);
        return;
    }
    const std::string Shape = "/Engine/BasicShapes/" + PlaceholderShape + "." + PlaceholderShape;
    Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, Shape));
    Mesh->SetRelativeScale3D(PlaceholderSizeM);
    VlRig::ApplyPlaceholderMaterial(Mesh, PlaceholderColor);
    // A 2 m side becomes a scale of 2 and an extent of 100 cm.
    Box->SetBoxExtent(PlaceholderSizeM * HalfMetreCm);
}

void AVlTaskSite::Tick(float DeltaSeconds)
{
    AActor::Tick(DeltaSeconds);
    // This can be one tick interval old when the player interacts, so Perform's own check is the
    // one that decides.
    Interactable->bEnabled = !IsDone() && IsRequiredActionCurrent();
}

bool AVlTaskSite::IsDone() const
{
    const UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(GetGameInstance());
    // A site without a DoneFlag never counts as done: it can be repeated, and it keeps its group
    // from completing.
    return !DoneFlag.IsNone() && Narrative != nullptr && Narrative->HasFlag(DoneFlag);
}

bool AVlTaskSite::IsRequiredActionCurrent() const
{
    if (RequiredAction.IsNone())
    {
        return true;
    }
    const UGameInstance* Game = GetGameInstance();
    const UVlMissionSubsystem* Mission = Game != nullptr ? Game->GetSubsystem<UVlMissionSubsystem>() : nullptr;
    return Mission != nullptr && Mission->HasStep() && Mission->GetCurrentStep().ActionId == RequiredAction;
}

void AVlTaskSite::HandleInteract(UVlInteractableComponent*, AController* Instigator)
{
    Perform(Instigator);
}

bool AVlTaskSite::Perform(AController* ByController)
{
    UGameInstance* Game = GetGameInstance();
    UVlNarrativeSubsystem* Narrative = GetNarrativeSubsystem(Game);
    if (Narrative == nullptr || IsDone() || !IsRequiredActionCurrent())
    {
        return false;
    }
    // Time moves before the flag is set, so listeners run by the advance still find the task
    // undone. The default 4 minutes pass as 240 seconds; without a clock the task still completes.
    if (UVlMissionClock* Clock = GetMissionClock(Game))
    {
        Clock->AdvanceBy(MissionMinutes * 60.0, Prompt);
    }
    if (!DoneFlag.IsNone())
    {
        Narrative->SetFlag(DoneFlag);
    }
    if (UVlMissionSubsystem* Mission = Game->GetSubsystem<UVlMissionSubsystem>())
    {
        Mission->NotifyProgress();
    }
    if (AVlRevuPawn* Rover = ByController != nullptr ? Cast<AVlRevuPawn>(ByController->GetPawn()) : nullptr)
    {
        Rover->PlayAcknowledge();
    }
    // IsGroupDone counts this site too, so its DoneFlag has to be set before this point.
    if (!GroupFlag.IsNone() && GetWorld() != nullptr && IsGroupDone())
    {
        Narrative->SetFlag(GroupFlag);
    }
    UE_LOG(LogVantorell, Log, "Tarea hecha: %s (%.0f min de mision)", DoneFlag.ToString().c_str(), MissionMinutes);
    return true;
}

bool AVlTaskSite::IsGroupDone() const
{
    for (TActorIterator<AVlTaskSite> It(GetWorld()); It; ++It)
    {
        if (It->GroupFlag == GroupFlag && !It->IsDone())
        {
            return false;
        }
    }
    return true;
}
