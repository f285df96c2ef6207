// The program's arguments and the options read from them. The input's lines are the arguments: they
// are joined as the program joins its own, and values and switches are read back from the result.
// When no argument holds a double quote, a first argument "Key=Value" reads back as Value and
// every argument "-Switch" is found.

#include "Platform/Config/CommandLine.h"
#include "Support/FuzzSupport.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string_view Text = VlFuzz::AsText(Data, Size);
    if (Text.find('\0') != std::string_view::npos)
    {
        return 0; // arguments are C strings
    }
    std::vector<std::string> Arguments = {"vantorell"};
    for (std::string_view Part : VlFuzz::SplitParts(Text, '\n'))
    {
        Arguments.emplace_back(Part);
    }
    std::vector<const char*> Pointers;
    for (const std::string& Argument : Arguments)
    {
        Pointers.push_back(Argument.c_str());
    }
    FCommandLine::SetFromArguments(static_cast<int>(Pointers.size()), Pointers.data());
    const std::string& Line = FCommandLine::Get();

    // Every argument also serves as a key and a switch to look for, in the raw input and the line.
    std::string String;
    double Double = 0.0;
    float Float = 0.0f;
    int32_t Int = 0;
    for (size_t Index = 1; Index < Arguments.size(); ++Index)
    {
        for (std::string_view Stream : {Text, std::string_view(Line)})
        {
            FParse::Value(Stream, Arguments[Index], String);
            FParse::Value(Stream, Arguments[Index], Double);
            FParse::Value(Stream, Arguments[Index], Float);
            FParse::Value(Stream, Arguments[Index], Int);
            FParse::Param(Stream, Arguments[Index]);
        }
    }

    if (Text.find('"') != std::string_view::npos)
    {
        return 0;
    }
    const std::string& First = Arguments[1];
    const size_t Equals = First.find('=');
    if (Equals != std::string::npos && VlFuzz::IsPlainName(std::string_view(First).substr(0, Equals)))
    {
        String = "unread";
        VlFuzz::Check(FParse::Value(Line, First.substr(0, Equals + 1), String) && String == First.substr(Equals + 1),
                      "a first Key=Value argument reads back");
    }
    for (size_t Index = 1; Index < Arguments.size(); ++Index)
    {
        const std::string& Argument = Arguments[Index];
        if (Argument.size() > 1 && Argument[0] == '-' && VlFuzz::IsPlainName(std::string_view(Argument).substr(1)))
        {
            VlFuzz::Check(FParse::Param(Line, Argument.substr(1)), "every -Switch argument is found");
        }
    }
    return 0;
}
