#include "Platform/World/CameraComponent.h"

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
