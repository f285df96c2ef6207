#include "Platform/Assets/MaterialInstanceDynamic.h"

#include "Platform/World/Actor.h"
#include "Platform/World/ActorComponent.h"
#include "Platform/World/WorldLog.h"

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* Parent, UObject* Outer, FName Name)
{
    if (Parent == nullptr)
    {
        return nullptr;
    }
    TUniqueObjectPtr<UMaterialInstanceDynamic> Instance = NewObject<UMaterialInstanceDynamic>(Outer);
    Instance->Parent = Parent;
    Instance->SetNames(std::string(), Name.IsNone() ? "MID_" + Parent->GetName() : Name.ToString());
    if (UActorComponent* Component = Cast<UActorComponent>(Outer))
    {
        return Component->AddOwnedObject(std::move(Instance));
    }
    if (AActor* Actor = Cast<AActor>(Outer))
    {
        return Actor->AddOwnedObject(std::move(Instance));
    }
    UE_LOG(LogWorld, Warning, "Mundo: una instancia de material necesita un actor o un componente que la guarde (%s)",
           Parent->GetName().c_str());
    return nullptr;
}

UMaterial* UMaterialInstanceDynamic::GetMaterial() const
{
    const UMaterialInterface* MyParent = Parent.Get();
    return MyParent != nullptr ? MyParent->GetMaterial() : nullptr;
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    if (const float* Value = Overrides.FindScalar(ParameterName))
    {
        OutValue = *Value;
        return true;
    }
    const UMaterialInterface* MyParent = Parent.Get();
    return MyParent != nullptr && MyParent->GetScalarParameterValue(ParameterName, OutValue);
}

bool UMaterialInstanceDynamic::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    if (const FLinearColor* Value = Overrides.FindVector(ParameterName))
    {
        OutValue = *Value;
        return true;
    }
    const UMaterialInterface* MyParent = Parent.Get();
    return MyParent != nullptr && MyParent->GetVectorParameterValue(ParameterName, OutValue);
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
    float Value = 0.0f;
    GetScalarParameterValue(ParameterName, Value);
    return Value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
    FLinearColor Value = FLinearColor::Black;
    GetVectorParameterValue(ParameterName, Value);
    return Value;
}
