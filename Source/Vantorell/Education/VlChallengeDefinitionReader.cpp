#include "Vantorell/Education/VlChallengeDefinitionReader.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Platform/Json/Json.h"
#include "Vantorell/Core/VlLog.h"

namespace
{
FText ReadText(const VlJson::FValue& Object, std::string_view Key)
{
    std::string Value;
    if (!VlJson::TryGetString(Object, Key, Value))
    {
        return FText();
    }
    return FText::AsCultureInvariant(std::move(Value));
}

FName ReadName(const VlJson::FValue& Object, std::string_view Key)
{
    std::string Value;
    return VlJson::TryGetString(Object, Key, Value) ? FName(Value) : FName();
}

std::vector<std::string> ReadStrings(const VlJson::FValue& Object, std::string_view Key)
{
    std::vector<std::string> Result;
    const VlJson::FValue* Array = VlJson::FindArray(Object, Key);
    if (Array == nullptr)
    {
        return Result;
    }
    for (const VlJson::FValue& Element : *Array)
    {
        std::string Value;
        if (VlJson::TryAsString(Element, Value))
        {
            Result.push_back(std::move(Value));
        }
    }
    return Result;
}

std::vector<FText> ReadTexts(const VlJson::FValue& Object, std::string_view Key)
{
    std::vector<FText> Result;
    for (std::string& Value : ReadStrings(Object, Key))
    {
        Result.push_back(FText::AsCultureInvariant(std::move(Value)));
    }
    return Result;
}

// A line number that does not fit an int32 (or is not finite) reads as missing rather than being
// converted out of range.
int32_t ReadBibleLine(const VlJson::FValue& Object)
{
    double Value = 0.0;
    if (!VlJson::TryGetNumber(Object, "linea_biblia", Value) || !std::isfinite(Value))
    {
        return 0;
    }
    const double Truncated = std::trunc(Value);
    if (Truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        Truncated > static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return 0;
    }
    return static_cast<int32_t>(Truncated);
}

std::vector<FVlChallengeParam> ReadParams(const VlJson::FValue& Variant)
{
    std::vector<FVlChallengeParam> Params;
    const VlJson::FValue* Array = VlJson::FindArray(Variant, "parametros");
    if (Array == nullptr)
    {
        return Params;
    }
    for (const VlJson::FValue& Element : *Array)
    {
        if (!Element.is_object())
        {
            continue;
        }
        FVlChallengeParam Param;
        Param.Name = ReadName(Element, "nombre");
        Param.Min = VlJson::GetNumberOr(Element, "min", 0.0);
        Param.Max = VlJson::GetNumberOr(Element, "max", 0.0);
        Param.Step = VlJson::GetNumberOr(Element, "paso", 0.0);
        Param.CanonValue = VlJson::GetNumberOr(Element, "canon", 0.0);
        Param.Unit = ReadText(Element, "unidad");
        Params.push_back(std::move(Param));
    }
    return Params;
}

std::vector<FVlTypicalError> ReadTypicalErrors(const VlJson::FValue& Variant)
{
    std::vector<FVlTypicalError> Errors;
    const VlJson::FValue* Array = VlJson::FindArray(Variant, "errores_tipicos");
    if (Array == nullptr)
    {
        return Errors;
    }
    for (const VlJson::FValue& Element : *Array)
    {
        if (!Element.is_object())
        {
            continue;
        }
        Errors.push_back({ReadName(Element, "id"), ReadText(Element, "explicacion")});
    }
    return Errors;
}

// False when the element is not an object or lacks a valid level, template or solver.
bool ReadVariant(const VlJson::FValue& Element, FVlChallengeVariant& Out)
{
    if (!Element.is_object())
    {
        return false;
    }
    const VlJson::FValue* Level = VlJson::Find(Element, "nivel");
    const VlJson::FValue* Template = VlJson::Find(Element, "plantilla");
    if (Level == nullptr || !Level->is_string() ||
        !VlEnum::FromName(Level->get_ref<const std::string&>(), Out.Level))
    {
        return false;
    }
    if (Template == nullptr || !Template->is_string() ||
        !VlEnum::FromName(Template->get_ref<const std::string&>(), Out.Template))
    {
        return false;
    }
    Out.Solver = ReadName(Element, "resolutor");
    if (Out.Solver.IsNone())
    {
        return false;
    }
    Out.BibleTask = ReadText(Element, "tarea_biblia");
    Out.Prompt = ReadText(Element, "pregunta");
    Out.WorkedExample = ReadText(Element, "ejemplo");
    Out.Steps = ReadTexts(Element, "pasos");
    Out.Hints = ReadTexts(Element, "pistas");
    Out.AnswerUnit = ReadText(Element, "unidad_respuesta");
    Out.GenericError = ReadText(Element, "error_generico");
    Out.Solution = ReadText(Element, "solucion");
    Out.Pool = ReadStrings(Element, "material");
    Out.Params = ReadParams(Element);
    Out.TypicalErrors = ReadTypicalErrors(Element);
    return true;
}
} // namespace

std::vector<FVlChallengeDefinition> VlChallengeData::ReadChallengeFile(std::string_view Text, std::string_view FileName)
{
    std::vector<FVlChallengeDefinition> Definitions;
    const std::optional<VlJson::FValue> Root = VlJson::ParseObject(Text);
    const VlJson::FValue* Entries = Root ? VlJson::FindArray(*Root, "retos") : nullptr;
    if (Entries == nullptr)
    {
        UE_LOG(LogVantorell, Error, "Retos: %s no es valido (falta la lista \"retos\").", std::string(FileName).c_str());
        return Definitions;
    }

    for (const VlJson::FValue& Entry : *Entries)
    {
        if (!Entry.is_object())
        {
            continue;
        }
        FVlChallengeDefinition Definition;
        Definition.Id = ReadName(Entry, "id");
        Definition.ChapterId = ReadName(Entry, "capitulo");
        Definition.NotebookPage = ReadName(Entry, "cuaderno");
        Definition.Title = ReadText(Entry, "titulo");
        Definition.BibleLine = ReadBibleLine(Entry);

        const VlJson::FValue* Variants = VlJson::FindArray(Entry, "variantes");
        if (Variants != nullptr)
        {
            for (const VlJson::FValue& Element : *Variants)
            {
                FVlChallengeVariant Variant;
                if (ReadVariant(Element, Variant))
                {
                    Definition.Variants.push_back(std::move(Variant));
                    continue;
                }
                UE_LOG(LogVantorell, Error, "Retos: variante invalida en '%s'.", Definition.Id.ToString().c_str());
            }
        }
        if (Definition.Id.IsNone() || Definition.Variants.empty())
        {
            continue;
        }
        Definitions.push_back(std::move(Definition));
    }
    return Definitions;
}
