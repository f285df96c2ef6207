#include "Platform/World/TextRenderComponent.h"

#include "Platform/Core/StringUtil.h"

#include <algorithm>

UTextRenderComponent::UTextRenderComponent()
{
    CastShadow = false;
    SetCollisionEnabled(ECollisionEnabled::NoCollision);
    SetCollisionProfileName("NoCollision");
}

void UTextRenderComponent::SetText(const FText& Value)
{
    if (Text.ToString() != Value.ToString())
    {
        Text = Value;
        MarkBoundsDirty();
        MarkRenderStateDirty();
    }
}

void UTextRenderComponent::SetTextRenderColor(FColor Value)
{
    SetRenderField(TextRenderColor, Value);
}

void UTextRenderComponent::SetWorldSize(float Value)
{
    MarkBoundsDirty();
    SetRenderField(WorldSize, Value);
}

void UTextRenderComponent::SetXScale(float Value)
{
    SetRenderField(XScale, Value);
}

void UTextRenderComponent::SetYScale(float Value)
{
    MarkBoundsDirty();
    SetRenderField(YScale, Value);
}

void UTextRenderComponent::SetHorizontalAlignment(EHorizTextAligment Value)
{
    MarkBoundsDirty();
    SetRenderField(HorizontalAlignment, Value);
}

void UTextRenderComponent::SetVerticalAlignment(EVerticalTextAligment Value)
{
    MarkBoundsDirty();
    SetRenderField(VerticalAlignment, Value);
}

void UTextRenderComponent::PostPropertyChanged(std::string_view PropertyName)
{
    Super::PostPropertyChanged(PropertyName);
    MarkBoundsDirty();
}

FBoxSphereBounds UTextRenderComponent::CalcBounds(const FTransform& LocalToWorld) const
{
    const std::string& Shown = Text.ToString();
    size_t Lines = 1;
    size_t Longest = 0;
    size_t Current = 0;
    for (size_t Pos = 0; Pos < Shown.size();)
    {
        const char32_t CodePoint = VlString::NextCodePoint(Shown, Pos);
        if (CodePoint == U'\n')
        {
            ++Lines;
            Current = 0;
            continue;
        }
        Longest = std::max(Longest, ++Current);
    }
    const double LineHeight = static_cast<double>(WorldSize) * YScale;
    const double Width = static_cast<double>(Longest) * LineHeight * 0.5;
    const double Height = static_cast<double>(Lines) * LineHeight;
    // Lines run along -Y from the anchor for left alignment.
    const double Left = HorizontalAlignment == EHTA_Left ? 0.0 : (HorizontalAlignment == EHTA_Center ? Width * 0.5 : Width);
    double Bottom = 0.0;
    switch (VerticalAlignment)
    {
    case EVRTA_TextTop:
    case EVRTA_QuadTop:
        Bottom = -Height;
        break;
    case EVRTA_TextCenter:
        Bottom = -Height * 0.5;
        break;
    case EVRTA_TextBottom:
        break;
    }
    const FBox Local(FVector(-1.0, Left - Width, Bottom), FVector(1.0, Left, Bottom + Height));
    return FBoxSphereBounds(Local.TransformBy(LocalToWorld));
}
