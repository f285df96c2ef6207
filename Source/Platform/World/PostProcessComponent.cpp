#include "Platform/World/PostProcessComponent.h"

void UPostProcessComponent::ReadLevelProperties(const VlJson::FValue& Properties)
{
    if (const VlJson::FValue* Values = VlJson::FindObject(Properties, "Settings"))
    {
        VlProperties::SetFromJsonObject(FPostProcessSettings::StaticProperties(), &Settings, *Values, true);
    }
}
