#include "Platform/Assets/MaterialFile.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/Files/FileHelper.h"
#include "Platform/Json/Json.h"
#include "Platform/World/WorldLog.h"

namespace
{
template <typename TEnum, size_t N>
void ReadWord(const VlJson::FValue& Root, std::string_view Key, const std::pair<std::string_view, TEnum> (&Words)[N],
              TEnum& Out, const std::string& ObjectPath)
{
    std::string Word;
    if (!VlJson::TryGetString(Root, Key, Word))
    {
        return;
    }
    for (const auto& [Name, Value] : Words)
    {
        if (VlString::EqualsIgnoreCase(Name, Word))
        {
            Out = Value;
            return;
        }
    }
    UE_LOG(LogWorld, Warning, "Mundo: el material %s tiene un valor desconocido en %s: %s", ObjectPath.c_str(),
           std::string(Key).c_str(), Word.c_str());
}

// [r, g, b] or [r, g, b, a]; false for anything else.
bool ReadColor(const VlJson::FValue& Value, FLinearColor& Out)
{
    if (!Value.is_array() || Value.size() < 3 || Value.size() > 4)
    {
        return false;
    }
    double Channels[4] = {0.0, 0.0, 0.0, 1.0};
    for (size_t Index = 0; Index < Value.size(); ++Index)
    {
        if (!VlJson::TryAsNumber(Value[Index], Channels[Index]))
        {
            return false;
        }
    }
    Out = FLinearColor(static_cast<float>(Channels[0]), static_cast<float>(Channels[1]), static_cast<float>(Channels[2]),
                       static_cast<float>(Channels[3]));
    return true;
}

std::string ShortName(const std::string& ObjectPath)
{
    const size_t Slash = ObjectPath.find_last_of('/');
    const std::string Name = Slash == std::string::npos ? ObjectPath : ObjectPath.substr(Slash + 1);
    return Name.substr(0, Name.find('.'));
}
} // namespace

TUniqueObjectPtr<UMaterial> VlMaterialFile::Parse(std::string_view Text, const std::string& ObjectPath)
{
    const std::optional<VlJson::FValue> Root = VlJson::ParseObject(Text);
    if (!Root)
    {
        return nullptr;
    }
    TUniqueObjectPtr<UMaterial> Material = NewObject<UMaterial>(nullptr);
    Material->SetNames(ObjectPath, ShortName(ObjectPath));
    static constexpr std::pair<std::string_view, EMaterialDomain> Domains[] = {
        {"Surface", EMaterialDomain::Surface}, {"PostProcess", EMaterialDomain::PostProcess}};
    static constexpr std::pair<std::string_view, EBlendMode> BlendModes[] = {
        {"Opaque", BLEND_Opaque}, {"Masked", BLEND_Masked}, {"Translucent", BLEND_Translucent}, {"Additive", BLEND_Additive}};
    static constexpr std::pair<std::string_view, EMaterialShadingModel> ShadingModels[] = {
        {"DefaultLit", MSM_DefaultLit}, {"Unlit", MSM_Unlit}};
    ReadWord(*Root, "Domain", Domains, Material->MaterialDomain, ObjectPath);
    ReadWord(*Root, "BlendMode", BlendModes, Material->BlendMode, ObjectPath);
    ReadWord(*Root, "ShadingModel", ShadingModels, Material->ShadingModel, ObjectPath);
    Material->bTwoSided = VlJson::GetBoolOr(*Root, "TwoSided", false);
    Material->ShaderName = VlJson::GetStringOr(*Root, "Shader", Material->ShaderName);
    if (const VlJson::FValue* Scalars = VlJson::FindObject(*Root, "Scalars"))
    {
        for (const auto& [Name, Value] : Scalars->items())
        {
            double Number = 0.0;
            if (VlJson::TryAsNumber(Value, Number))
            {
                Material->Parameters.SetScalar(FName(Name), static_cast<float>(Number));
            }
            else
            {
                UE_LOG(LogWorld, Warning, "Mundo: el material %s tiene un parametro no numerico: %s", ObjectPath.c_str(),
                       Name.c_str());
            }
        }
    }
    if (const VlJson::FValue* Vectors = VlJson::FindObject(*Root, "Vectors"))
    {
        for (const auto& [Name, Value] : Vectors->items())
        {
            FLinearColor Color;
            if (ReadColor(Value, Color))
            {
                Material->Parameters.SetVector(FName(Name), Color);
            }
            else
            {
                UE_LOG(LogWorld, Warning, "Mundo: el material %s tiene un color mal escrito: %s", ObjectPath.c_str(),
                       Name.c_str());
            }
        }
    }
    return Material;
}

TUniqueObjectPtr<UMaterial> VlMaterialFile::Load(const std::string& FilePath, const std::string& ObjectPath)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, FilePath))
    {
        UE_LOG(LogWorld, Warning, "Mundo: no se pudo leer el material %s", FilePath.c_str());
        return nullptr;
    }
    TUniqueObjectPtr<UMaterial> Material = Parse(Text, ObjectPath);
    if (!Material)
    {
        UE_LOG(LogWorld, Warning, "Mundo: el material %s no es un objeto JSON valido", FilePath.c_str());
    }
    return Material;
}
