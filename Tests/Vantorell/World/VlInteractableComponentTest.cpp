// The interactable: who hears an interaction and in which order, the owner's outline, and finding
// it on an actor.

#include "Vantorell/World/VlInteractableComponent.h"

#include "Platform/World/PrimitiveComponent.h"
#include "Platform/World/StaticMeshComponent.h"
#include "Platform/World/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The list is a function-local static, so it outlives a single test and is shared by the handlers
// of the whole process. SetUp empties it, and a test that interacts twice has to empty it in
// between.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> Calls;
    return Calls;
}

// A usable thing of the site: a body, a lamp, a hidden marker and its interactable.
class ATestUsable : public AActor
{
    VL_OBJECT_BODY(ATestUsable, AActor)
public:
    ATestUsable()
    {
        Body = CreateDefaultSubobject<UStaticMeshComponent>("Cuerpo");
        SetRootComponent(Body);
        Lamp = CreateDefaultSubobject<UStaticMeshComponent>("Lampara");
        Lamp->SetupAttachment(Body);
        Marker = CreateDefaultSubobject<UStaticMeshComponent>("Marca");
        Marker->SetupAttachment(Body);
        // Hidden from construction on, so that the owner has one primitive which a highlight must
        // pass over.
        Marker->SetHiddenInGame(true);
        Interactable = CreateDefaultSubobject<UVlInteractableComponent>("Interactuable");
    }
    UStaticMeshComponent* Body = nullptr;
    UStaticMeshComponent* Lamp = nullptr;
    UStaticMeshComponent* Marker = nullptr;
    UVlInteractableComponent* Interactable = nullptr;
};

// A handler object, as an owner or a script would bind one.
class UTestListener : public UObject
{
    VL_OBJECT_BODY(UTestListener, UObject)
public:
    std::string Label;
    void HandleInteract(UVlInteractableComponent* Interactable, AController* Instigator)
    {
        // The label goes in bare when the component arrives and with a suffix when it is null.
        // Comparing the list with bare labels therefore checks the argument as well as the order.
        Heard().push_back(Label + (Interactable != nullptr ? "" : "(sin componente)"));
    }
};

class Interactable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Heard().clear();
        World = UWorld::CreateWorld(nullptr, "/Game/Maps/L_Prueba");
        Usable = World->SpawnActor<ATestUsable>(FTransform(FVector(0, 0, 0)));
        World->BeginPlay();
    }
    void TearDown() override { World->EndWorld(EEndPlayReason::Quit); }

    // The caller's unique pointer keeps the listener alive, while the delegates are handed only
    // the raw pointer. Resetting the unique pointer is how a test makes a bound object disappear.
    TUniqueObjectPtr<UTestListener> MakeListener(const std::string& Label)
    {
        TUniqueObjectPtr<UTestListener> Listener = NewObject<UTestListener>(nullptr);
        Listener->Label = Label;
        return Listener;
    }

    TUniqueObjectPtr<UWorld> World;
    ATestUsable* Usable = nullptr;
};
} // namespace

TEST_F(Interactable, DefaultsAreAPressWithinNineMetres)
{
    // A const reference to the live component, not a copy: the last two checks read through it
    // what the by-name setters wrote.
    const UVlInteractableComponent& Component = *Usable->Interactable;
    EXPECT_TRUE(Component.Prompt.IsEmpty());
    EXPECT_EQ(Component.HoldSeconds, 0.0f);
    EXPECT_TRUE(Component.bEnabled);
    EXPECT_EQ(Component.MaxDistance, 900.0f);
    EXPECT_TRUE(Component.StepTag.IsNone());
    EXPECT_EQ(Component.HoldProgress, 0.0f);
    EXPECT_FALSE(Component.IsComponentTickEnabled());
    EXPECT_EQ(Component.GetHighlight(), -1);
    // Level files and task sites set these by name.
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(*Usable->Interactable, "HoldSeconds", 1.5), ESetResult::Set);
    // A JSON string is accepted for a name property and becomes an FName, just as a JSON number
    // became a float above.
    EXPECT_EQ(VlProperties::SetObjectPropertyFromJson(*Usable->Interactable, "StepTag", "lastre"), ESetResult::Set);
    EXPECT_EQ(Component.HoldSeconds, 1.5f);
    EXPECT_EQ(Component.StepTag, FName("lastre"));
}

TEST_F(Interactable, NativeHandlersRunNewestFirstThenTheScriptEvent)
{
    TUniqueObjectPtr<UTestListener> First = MakeListener("A");
    TUniqueObjectPtr<UTestListener> Second = MakeListener("B");
    TUniqueObjectPtr<UTestListener> Script = MakeListener("script");
    UVlInteractableComponent& Component = *Usable->Interactable;
    // The script handler is bound first and still runs last, so the order between the two
    // delegates does not depend on when they were bound. Within the native one it does: A then B
    // are bound, B then A are heard.
    Component.OnInteract.AddDynamic(Script.get(), &UTestListener::HandleInteract);
    Component.OnInteractNative.AddUObject(First.get(), &UTestListener::HandleInteract);
    Component.OnInteractNative.AddUObject(Second.get(), &UTestListener::HandleInteract);

    Component.Interact(nullptr);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"B", "A", "script"}));

    Heard().clear();
    // The three bindings stay in place. The flag alone stops both the native and the script
    // handlers.
    Component.bEnabled = false;
    Component.Interact(nullptr);
    EXPECT_TRUE(Heard().empty()) << "a disabled interactable swallows the interaction";
}

TEST_F(Interactable, AHandlerWhoseObjectIsGoneIsDroppedAndTheOthersStillRun)
{
    TUniqueObjectPtr<UTestListener> Kept = MakeListener("kept");
    TUniqueObjectPtr<UTestListener> Gone = MakeListener("gone");
    UVlInteractableComponent& Component = *Usable->Interactable;
    Component.OnInteractNative.AddUObject(Kept.get(), &UTestListener::HandleInteract);
    Component.OnInteractNative.AddUObject(Gone.get(), &UTestListener::HandleInteract);
    // A handler that binds another during the pass: the new one waits for the next interaction.
    Component.OnInteractNative.AddLambda([&Component, &Kept](UVlInteractableComponent*, AController*) {
        // Bound last, so it runs first and changes the list of bindings while that list is being
        // walked. The captured references hold because Interact is called inside this test.
        Heard().push_back("binder");
        Component.OnInteractNative.AddUObject(Kept.get(), &UTestListener::HandleInteract);
    });
    // Destroys the listener without unbinding it. The count below is still 3 (kept, gone, binder),
    // which shows that a dead binding stays listed until an interaction meets it.
    Gone.reset();
    ASSERT_EQ(Component.OnInteractNative.NumBindings(), 3);

    Component.Interact(nullptr);
    // Had the binding added during the pass run at once, "kept" would appear twice.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"binder", "kept"}));
    // Three bindings before, minus the stale one, plus the one just added, makes three again.
    EXPECT_EQ(Component.OnInteractNative.NumBindings(), 3) << "the stale binding is gone, the new one is there";
}

TEST_F(Interactable, HighlightOutlinesTheOwnersVisiblePrimitivesOnly)
{
    UVlInteractableComponent& Component = *Usable->Interactable;
    // A value that no highlight in this test writes, so a stray write to the hidden part would
    // show.
    Usable->Marker->SetCustomDepthStencilValue(7);

    Component.SetHighlight(1);
    EXPECT_EQ(Component.GetHighlight(), 1);
    for (const UPrimitiveComponent* Part : {Usable->Body, Usable->Lamp})
    {
        EXPECT_TRUE(Part->bRenderCustomDepth) << Part->GetName();
        EXPECT_EQ(Part->CustomDepthStencilValue, 1) << Part->GetName();
    }
    EXPECT_FALSE(Usable->Marker->bRenderCustomDepth) << "hidden parts keep their settings";
    EXPECT_EQ(Usable->Marker->CustomDepthStencilValue, 7);

    // The same stencil again is not applied again.
    Usable->Lamp->SetRenderCustomDepth(false);
    // The outline of the lamp was switched off behind the component's back. If the call applied
    // the stencil again, the lamp would light up; it stays off because 1 is already the stored
    // highlight.
    Component.SetHighlight(1);
    EXPECT_FALSE(Usable->Lamp->bRenderCustomDepth);

    // A different stencil does go out to the parts, and it brings back the lamp's outline along
    // with the new value.
    Component.SetHighlight(2);
    EXPECT_EQ(Usable->Lamp->CustomDepthStencilValue, 2);
    EXPECT_TRUE(Usable->Lamp->bRenderCustomDepth);

    // Zero is the way to end a highlight: the outline goes off and the stencil is written back to
    // 0, not to what it was before the highlight.
    Component.SetHighlight(0);
    EXPECT_FALSE(Usable->Body->bRenderCustomDepth);
    EXPECT_EQ(Usable->Body->CustomDepthStencilValue, 0);
    EXPECT_EQ(Usable->Marker->CustomDepthStencilValue, 7);
}

TEST_F(Interactable, TheFirstHighlightAlwaysTakesEffectAndNegativeStencilsWriteZero)
{
    struct FCase
    {
        int32_t Stencil;
        bool bOutlined;
        int32_t Written;
        const char* Why;
    };
    const FCase Cases[] = {
        {0, false, 0, "a fresh component applies 0 too: it starts at -1"},
        {-3, false, 0, "a negative stencil turns the outline off and writes 0"},
        {300, true, 255, "the stencil is held to 0..255"},
    };
    for (const FCase& Case : Cases)
    {
        // A new actor for each row, because a component that has already been highlighted compares
        // against its stored value and no longer against the initial -1.
        ATestUsable* Fresh = World->SpawnActor<ATestUsable>(FTransform(FVector(0, 0, 0)));
        // The outline starts on with stencil 9, so an expected "off, 0" can only come from a real
        // write and not from the defaults.
        Fresh->Body->SetRenderCustomDepth(true);
        Fresh->Body->SetCustomDepthStencilValue(9);
        Fresh->Interactable->SetHighlight(Case.Stencil);
        // The getter returns the request as given, -3 or 300. Only the value written to the
        // primitives is limited, to 0 and 255 here.
        EXPECT_EQ(Fresh->Interactable->GetHighlight(), Case.Stencil) << Case.Why;
        EXPECT_EQ(Fresh->Body->bRenderCustomDepth, Case.bOutlined) << Case.Why;
        EXPECT_EQ(Fresh->Body->CustomDepthStencilValue, Case.Written) << Case.Why;
    }
}

TEST_F(Interactable, WithoutAnOwnerHighlightOnlyKeepsTheStencil)
{
    // Created on its own instead of inside an actor, so there are no primitives to outline and the
    // call must cope with a missing owner.
    TUniqueObjectPtr<UVlInteractableComponent> Loose = NewObject<UVlInteractableComponent>(nullptr);
    Loose->SetHighlight(2);
    EXPECT_EQ(Loose->GetHighlight(), 2);
}

TEST_F(Interactable, FindOnActorFindsTheComponentOrNothing)
{
    // A null actor is a valid question with null as its answer, so callers may pass on a lookup
    // that found nothing.
    EXPECT_EQ(UVlInteractableComponent::FindOnActor(nullptr), nullptr);
    AActor* Plain = World->SpawnActor<AActor>(FTransform(FVector(0, 0, 0)));
    EXPECT_EQ(UVlInteractableComponent::FindOnActor(Plain), nullptr);
    EXPECT_EQ(UVlInteractableComponent::FindOnActor(Usable), Usable->Interactable);
}
