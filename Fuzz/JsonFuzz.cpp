// JSON text from data files, saves and the network: parsing never throws or crashes, and what is
// read writes out to text that reads back to the same value and the same text.

#include "Platform/Json/Json.h"
#include "Support/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    VlJson::ParseObject(Text);
    VlJson::ParseArray(Text);
    VlJson::Parse(Text, 3);
    const std::optional<VlJson::FValue> Value = VlJson::Parse(Text);
    if (!Value)
    {
        return 0;
    }

    const std::string Written = VlJson::Write(*Value);
    const std::optional<VlJson::FValue> Reread = VlJson::Parse(Written);
    VlFuzz::Check(Reread.has_value(), "written JSON parses again");
    VlFuzz::Check(VlJson::Write(*Reread) == Written, "written JSON rewrites to the same text");

    // The lenient accessors, on every member of an object root.
    if (Value->is_object())
    {
        for (const auto& [Key, Member] : Value->items())
        {
            VlFuzz::Check(VlJson::Find(*Value, Key) != nullptr, "every member is found by its key");
            double Number = 0.0;
            std::string String;
            bool bFlag = false;
            VlJson::TryAsNumber(Member, Number);
            VlJson::TryAsString(Member, String);
            VlJson::TryAsBool(Member, bFlag);
            VlJson::GetIntOr(*Value, Key, 0);
            VlJson::FindObject(*Value, Key);
            VlJson::FindArray(*Value, Key);
        }
    }
    return 0;
}
