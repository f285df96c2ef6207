/*
 * Gives each visibility value its name for text such as the widget dump; a value outside the enum
 * reads as "Visible".
 */
#include "Platform/UI/Visibility.h"

std::string_view VlVisibility::ToString(EVisibility V)
{
    switch (V)
    {
    case EVisibility::Visible: return "Visible";
    case EVisibility::Collapsed: return "Collapsed";
    case EVisibility::Hidden: return "Hidden";
    case EVisibility::HitTestInvisible: return "HitTestInvisible";
    case EVisibility::SelfHitTestInvisible: return "SelfHitTestInvisible";
    }
    return "Visible";
}
