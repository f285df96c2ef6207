#include "Platform/Core/EnumReflection.h"

namespace VlEnum
{
namespace
{
char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
    {
        return false;
    }
    for (std::size_t Index = 0; Index < A.size(); ++Index)
    {
        if (LowerAscii(A[Index]) != LowerAscii(B[Index]))
        {
            return false;
        }
    }
    return true;
}

constexpr std::string_view Separator = "::";
} // namespace

bool FindValueIndex(const FEnumDescriptor& Descriptor, std::string_view Name, std::size_t& OutIndex)
{
    const std::size_t SeparatorAt = Name.rfind(Separator);
    if (SeparatorAt != std::string_view::npos)
    {
        if (!EqualsIgnoreCase(Name.substr(0, SeparatorAt), Descriptor.TypeName))
        {
            return false;
        }
        Name.remove_prefix(SeparatorAt + Separator.size());
    }
    for (std::size_t Index = 0; Index < Descriptor.ValueNames.size(); ++Index)
    {
        if (EqualsIgnoreCase(Name, Descriptor.ValueNames[Index]))
        {
            OutIndex = Index;
            return true;
        }
    }
    return false;
}

std::string MakeFullName(const FEnumDescriptor& Descriptor, std::size_t Index)
{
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
