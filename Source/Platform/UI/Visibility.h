#pragma once

// How a widget takes part in layout, painting and hit testing.

#include <cstdint>
#include <string_view>

enum class EVisibility : uint8_t
{
    // Laid out, painted, hit by the mouse.
    Visible,
    // Takes no space and is neither painted nor hit.
    Collapsed,
    // Keeps its space but is neither painted nor hit.
    Hidden,
    // Painted, but neither it nor its children are hit.
    HitTestInvisible,
    // Painted; its children can be hit, it cannot.
    SelfHitTestInvisible,
};

namespace VlVisibility
{
constexpr bool TakesSpace(EVisibility V) { return V != EVisibility::Collapsed; }
constexpr bool IsPainted(EVisibility V) { return V != EVisibility::Collapsed && V != EVisibility::Hidden; }
constexpr bool IsSelfHitTestable(EVisibility V) { return V == EVisibility::Visible; }
constexpr bool AreChildrenHitTestable(EVisibility V)
{
    return V == EVisibility::Visible || V == EVisibility::SelfHitTestInvisible;
}
std::string_view ToString(EVisibility V);
} // namespace VlVisibility
