#pragma once

// AVlTaskSite: a small job on the site that the player does by holding the interact key: it takes
// mission time, sets a story flag and, with its sister sites of the same group, completes a mission
// step. Chapter 12's waiting tasks are three of them.
//
// Life: placed in the level with its prompt, time, flags and body set per instance; BeginPlay
// builds the body (the mesh, or a basic-shape placeholder), fits the collision box round it and
// binds the interactable. Every 0.2 s the tick offers the interactable only while the site's step
// is current and its task not done. Whether a task is done lives in the story flags, so saves and
// sol restarts carry it.
//
// Refusals are silent: a done task, another step, or no narrative service leave everything as it
// was and Perform returns false.

#include "Platform/Core/Name.h"
#include "Platform/Core/Text.h"
#include "Platform/Core/Vector.h"
#include "Platform/Render/LinearColor.h"
#include "Platform/World/Actor.h"
#include "Platform/World/PropertyTable.h"

#include <string>

class AController;
class UBoxComponent;
class UStaticMeshComponent;
class UVlInteractableComponent;

class AVlTaskSite : public AActor
{
    VL_OBJECT_BODY(AVlTaskSite, AActor)
public:
    static constexpr float TickSeconds = 0.2f;
    static constexpr float InteractDistanceCm = 800.0f;

    AVlTaskSite();

    // Shown while focused; also the reason of the clock advance the task makes.
    FText Prompt;
    float HoldSeconds = 2.0f;
    double MissionMinutes = 4.0;
    // Set when the task is done; the task counts as done while it is set.
    FName DoneFlag;
    // Set once every site of the world with this group flag is done.
    FName GroupFlag;
    // The task can be done only while the current mission step's action is this one; none: any time.
    FName RequiredAction;
    // Basic shape ("Cube", "Cylinder", ...) of the body when there is no mesh, in metres.
    std::string PlaceholderShape = "Cube";
    FVector PlaceholderSizeM{1.0, 1.0, 1.0};
    FLinearColor PlaceholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    // Object path of the body's static mesh; empty for the placeholder.
    std::string MeshPath;

    VL_PROPERTIES(AVlTaskSite, Prompt, HoldSeconds, MissionMinutes, DoneFlag, GroupFlag, RequiredAction,
                  PlaceholderShape, PlaceholderSizeM, PlaceholderColor, MeshPath)

    UBoxComponent* Box = nullptr;
    UStaticMeshComponent* Mesh = nullptr;
    UVlInteractableComponent* Interactable = nullptr;

    // Does the task now: advances the clock by MissionMinutes with Prompt as the reason (listeners
    // run before this returns), sets DoneFlag, notes progress, acknowledges through the rover, and
    // sets GroupFlag when the whole group is done. False, changing nothing, when refused.
    bool Perform(AController* ByController);
    // DoneFlag is set; false without one, or without a narrative service.
    bool IsDone() const;
    // RequiredAction is none, or it is the action of the current mission step.
    bool IsRequiredActionCurrent() const;
    void HandleInteract(UVlInteractableComponent* InInteractable, AController* Instigator);

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

private:
    void BuildBody();
    // Every site of this group (this one included) is done.
    bool IsGroupDone() const;
};
