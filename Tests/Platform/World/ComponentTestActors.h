#pragma once

// Actors with components, and a scene listener that writes down what it hears.

#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/SceneListener.h"
#include "Platform/World/StaticMeshComponent.h"
#include "WorldTestActors.h"

#include <string>
#include <vector>

// A component that notes its life in the world journal as "<event>:<name>".
class UTestJournalComponent : public UActorComponent
{
    VL_OBJECT_BODY(UTestJournalComponent, UActorComponent)
public:
    UTestJournalComponent() { PrimaryComponentTick.bCanEverTick = true; }
    ~UTestJournalComponent() override { ++Freed(); }

    static int32_t& Freed()
    {
        static int32_t Count = 0;
        return Count;
    }

    void OnRegister() override { WorldJournal().push_back("register:" + GetName()); }
    void OnUnregister() override { WorldJournal().push_back("unregister:" + GetName()); }
    void BeginPlay() override { WorldJournal().push_back("begin:" + GetName()); }
    void EndPlay(EEndPlayReason) override { WorldJournal().push_back("end:" + GetName()); }
    void TickComponent(float, ELevelTick, FActorComponentTickFunction*) override
    {
        WorldJournal().push_back("tick:" + GetName());
    }
};

// Root "Root" (a mesh component), a child "Child" 100 cm ahead, and a journal component "Brain".
class ATestRigActor : public AActor
{
    VL_OBJECT_BODY(ATestRigActor, AActor)
public:
    ATestRigActor()
    {
        Root = CreateDefaultSubobject<UStaticMeshComponent>("Root");
        SetRootComponent(Root);
        Child = CreateDefaultSubobject<UStaticMeshComponent>("Child");
        Child->SetupAttachment(Root);
        Child->SetRelativeLocation(FVector(100, 0, 0));
        Brain = CreateDefaultSubobject<UTestJournalComponent>("Brain");
    }

    void BeginPlay() override { WorldJournal().push_back("begin:" + GetActorLabel()); }
    void EndPlay(EEndPlayReason) override { WorldJournal().push_back("end:" + GetActorLabel()); }

    UStaticMeshComponent* Root = nullptr;
    UStaticMeshComponent* Child = nullptr;
    UTestJournalComponent* Brain = nullptr;
};

struct FRecordingSceneListener : IWorldSceneListener
{
    std::vector<std::string> Heard;

    static std::string NameOf(const UActorComponent& Component) { return Component.GetName(); }
    void OnPrimitiveRegistered(UPrimitiveComponent& Primitive) override { Heard.push_back("+" + NameOf(Primitive)); }
    void OnPrimitiveUnregistered(UPrimitiveComponent& Primitive) override { Heard.push_back("-" + NameOf(Primitive)); }
    void OnPrimitiveTransformChanged(UPrimitiveComponent& Primitive) override { Heard.push_back("move:" + NameOf(Primitive)); }
    void OnPrimitiveRenderStateChanged(UPrimitiveComponent& Primitive) override { Heard.push_back("look:" + NameOf(Primitive)); }
    void OnPrimitiveCollisionChanged(UPrimitiveComponent& Primitive) override { Heard.push_back("collide:" + NameOf(Primitive)); }
    void OnComponentRegistered(UActorComponent& Component) override { Heard.push_back("+other:" + NameOf(Component)); }
    void OnComponentUnregistered(UActorComponent& Component) override { Heard.push_back("-other:" + NameOf(Component)); }
};
