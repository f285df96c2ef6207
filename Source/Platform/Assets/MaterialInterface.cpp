#include "Platform/Assets/MaterialInterface.h"

namespace
{
template <typename TValue>
const TValue* FindIn(const std::vector<std::pair<FName, TValue>>& List, FName Name)
{
    for (const auto& [Key, Value] : List)
    {
        if (Key == Name)
        {
            return &Value;
        }
    }
    return nullptr;
}

template <typename TValue>
void SetIn(std::vector<std::pair<FName, TValue>>& List, FName Name, const TValue& Value)
{
    for (auto& [Key, Existing] : List)
    {
        if (Key == Name)
        {
            Existing = Value;
            return;
        }
    }
    List.emplace_back(Name, Value);
}
} // namespace

const float* FMaterialParameters::FindScalar(FName Name) const
{
    return FindIn(Scalars, Name);
}

const FLinearColor* FMaterialParameters::FindVector(FName Name) const
{
    return FindIn(Vectors, Name);
}

void FMaterialParameters::SetScalar(FName Name, float Value)
{
    if (!Name.IsNone())
    {
        SetIn(Scalars, Name, Value);
    }
}

void FMaterialParameters::SetVector(FName Name, const FLinearColor& Value)
{
    if (!Name.IsNone())
    {
        SetIn(Vectors, Name, Value);
    }
}

void UMaterialInterface::SetNames(std::string InPathName, std::string InName)
{
    PathName = std::move(InPathName);
    Name = std::move(InName);
}

bool UMaterial::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
    const float* Value = Parameters.FindScalar(ParameterName);
    if (Value == nullptr)
    {
        return false;
    }
    OutValue = *Value;
    return true;
}

bool UMaterial::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
    const FLinearColor* Value = Parameters.FindVector(ParameterName);
    if (Value == nullptr)
    {
        return false;
    }
    OutValue = *Value;
    return true;
}
