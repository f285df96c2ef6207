#include "Platform/World/CameraComponent.h"

void UCameraComponent::ReadLevelProperties(const VlJson::FValue& Properties)
{
    if (const VlJson::FValue* Settings = VlJson::FindObject(Properties, "PostProcessSettings"))
    {
        VlProperties::SetFromJsonObject(FPostProcessSettings::StaticProperties(), &PostProcessSettings, *Settings, true);
    }
}

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) const
{
    DesiredView.Location = GetComponentLocation();
    DesiredView.Rotation = GetComponentRotation();
    DesiredView.FOV = FieldOfView;
    DesiredView.AspectRatio = AspectRatio;
    DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
    DesiredView.PostProcessBlendWeight = PostProcessBlendWeight;
    DesiredView.PostProcessSettings = PostProcessSettings;
}
