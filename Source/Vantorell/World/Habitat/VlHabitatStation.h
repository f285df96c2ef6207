#pragma once

// AVlHabitatStation: one station of the chapter-24 habitat (the microscope, the electrode, the
// rover's growth chamber, the log terminal, the washing station, the box, the two trays, the bus
// panel, the habitat board, the two hatches). Its StationId decides the rest: the highlight keys it
// answers to, what its interactable offers, what its little screen shows and, for the radish tray,
// whether the sprout shows. Using it opens it in the display (AVlHUD::OpenStation); the display also
// finds stations by id and borrows their close-up camera.
//
// Life: placed in the level, one per station id (level properties set the first ten properties).
// Begin-play builds the body (the mesh, else a coloured basic shape sized by PlaceholderSizeM; the
// collision box fits either), the radish tray's sprout, the screen, the highlight keys and the
// interaction. Every 0.1 s the tick:
//   1. page: the interactable is enabled exactly when the station has a page, with its prompt;
//   2. sprout: shown while the story's sprout flag is set;
//   3. screen: rebuilt twice a second while visible.
// Everything shown is read afresh from the services; a station without them is idle, its screen
// showing its title only. Game thread only.
//
//   AVlHabitatStation* Tray = AVlHabitatStation::FindStation(World, "charola_rabano");
//   Controller->SetViewTargetWithBlend(Tray->GetMacroCamera(), 1.5f);

#include "Platform/Core/Name.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Actor.h"
#include "Platform/World/PropertyTable.h"
#include "Vantorell/UI/VlHudStation.h"

#include <string>

class ACameraActor;
class AController;
class UBoxComponent;
class UStaticMeshComponent;
class UTextRenderComponent;
class UVlInteractableComponent;
class UWorld;

class AVlHabitatStation : public AActor, public IVlHudStation
{
    VL_OBJECT_BODY(AVlHabitatStation, AActor)
public:
    static constexpr float TickIntervalSeconds = 0.1f;
    static constexpr float ScreenRefreshSeconds = 0.5f;
    static constexpr float InteractDistanceCm = 260.0f;
    static inline const FName SproutTrayId{"charola_rabano"};
    static inline const FName SproutFlag{"c24_brote"};

    AVlHabitatStation();

    // ----- Placed per instance

    // One of the chapter's station ids.
    FName StationId;
    // Object path of the station's mesh; empty: the placeholder.
    std::string MeshPath;
    // Basic shape of the placeholder: "Cube", "Cylinder", "Sphere", "Cone".
    std::string PlaceholderShape = "Cube";
    // Size of the placeholder, metres.
    FVector PlaceholderSizeM{0.6, 0.6, 1.0};
    FLinearColor PlaceholderColor{0.55f, 0.56f, 0.58f, 1.0f};
    // The screen text's place relative to the station's box, cm.
    FVector ScreenOffset{0.0, 0.0, 120.0};
    // World size of the screen text; 0 or less hides the screen.
    float ScreenTextSize = 5.0f;
    // The close-up camera relative to the station: a little above and in front, looking down at it.
    FTransform MacroCameraTransform{FRotator(-38.0, 180.0, 0.0), FVector(14.0, 0.0, 14.0)};
    float MacroCameraFov = 30.0f;
    std::string SproutMeshPath = "/Game/Habitat/Plantas/SM_rabano_e2";
    VL_PROPERTIES(AVlHabitatStation, StationId, MeshPath, PlaceholderShape, PlaceholderSizeM, PlaceholderColor, ScreenOffset,
                  ScreenTextSize, MacroCameraTransform, MacroCameraFov, SproutMeshPath)

    // ----- Components (sub-object names in quotes)

    // "Colision": the root; world-static, blocks every channel, hidden in game.
    UBoxComponent* Box = nullptr;
    // "Malla": the visible body, without collision.
    UStaticMeshComponent* Mesh = nullptr;
    // "Brote": the radish sprout, hidden until the sprout shows.
    UStaticMeshComponent* Sprout = nullptr;
    // "Pantalla": the station's screen text.
    UTextRenderComponent* Screen = nullptr;
    // "Interactivo": what the player focuses and uses, within InteractDistanceCm.
    UVlInteractableComponent* Interactable = nullptr;

    // ----- Life

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // ----- Use

    // The same as an interaction: opens the station in the controller's display; without the
    // game's display it only logs.
    void Use(AController* ByController);

    // The first station of that id in the world; null when none or without a world.
    static AVlHabitatStation* FindStation(const UWorld* World, FName StationId);

    // The close-up camera, spawned on the first request and kept for the level; null without a world.
    ACameraActor* GetMacroCamera();

    // The screen's text now: the title in upper case, then the station's live lines.
    std::string BuildScreenText() const;

    // ----- The display's side

    FName GetStationId() const override { return StationId; }
    AActor* GetMacroCamera() const override;

private:
    void BuildBody();
    void BuildSprout();
    void AddHighlightKeys();
    void HandleInteract(UVlInteractableComponent* Used, AController* Instigator);
    void AppendLiveLines(std::string& Text) const;

    TWeakObjectPtr<ACameraActor> MacroCamera;
    float ScreenCountdown = 0.0f;
};
