/*
 * Non-template half of the enum reflection: turns text into a value's index and an index into its
 * qualified name, reading only the descriptor passed in.
 */
#include "Platform/Core/EnumReflection.h"

#include "Platform/Core/StringUtil.h"

namespace VlEnum
{
namespace
{
constexpr std::string_view Separator = "::";
} // namespace

bool FindValueIndex(const FEnumDescriptor& Descriptor, std::string_view Name, std::size_t& OutIndex)
{
    // Splitting at the last separator leaves any namespace in the prefix, so "Ns::EVlTrend::Sube"
    // fails the type comparison.
    const std::size_t SeparatorAt = Name.rfind(Separator);
    if (SeparatorAt != std::string_view::npos)
    {
        if (!VlString::EqualsIgnoreCase(Name.substr(0, SeparatorAt), Descriptor.TypeName))
        {
            return false;
        }
        // For "EVlTrend::Sube" this drops 8 + 2 characters, leaving "Sube".
        Name.remove_prefix(SeparatorAt + Separator.size());
    }
    for (std::size_t Index = 0; Index < Descriptor.ValueNames.size(); ++Index)
    {
        // Names differing only in case resolve to the lowest index.
        if (VlString::EqualsIgnoreCase(Name, Descriptor.ValueNames[Index]))
        {
            OutIndex = Index;
            return true;
        }
    }
    return false;
}

std::string MakeFullName(const FEnumDescriptor& Descriptor, std::size_t Index)
{
    // FullName passes its cast value unchecked, so this bounds the array access.
    if (Index >= Descriptor.ValueNames.size())
    {
        return {};
    }
    std::string Full;
    Full.reserve(Descriptor.TypeName.size() + Separator.size() + Descriptor.ValueNames[Index].size());
    Full.append(Descriptor.TypeName).append(Separator).append(Descriptor.ValueNames[Index]);
    return Full;
}
} // namespace VlEnum
