#include "Platform/World/LevelFile.h"

#include "Platform/Files/FileHelper.h"
#include "Platform/World/ActorClassRegistry.h"
#include "Platform/World/PropertyTable.h"
#include "Platform/World/World.h"
#include "Platform/World/WorldLog.h"

namespace
{
// Three numbers of an array member; Out is untouched when the member is not such an array.
bool ReadTriple(const VlJson::FValue& Object, std::string_view Key, double (&Out)[3])
{
    const VlJson::FValue* Array = VlJson::FindArray(Object, Key);
    if (Array == nullptr || Array->size() != 3)
    {
        return false;
    }
    double Values[3] = {};
    for (size_t Index = 0; Index < 3; ++Index)
    {
        if (!VlJson::TryAsNumber((*Array)[Index], Values[Index]))
        {
            return false;
        }
    }
    for (size_t Index = 0; Index < 3; ++Index)
    {
        Out[Index] = Values[Index];
    }
    return true;
}

FLevelActorEntry ReadEntry(const VlJson::FValue& Object)
{
    FLevelActorEntry Entry;
    Entry.ClassName = VlJson::GetStringOr(Object, "Class");
    Entry.Label = VlJson::GetStringOr(Object, "Label");
    double Triple[3] = {0.0, 0.0, 0.0};
    if (ReadTriple(Object, "Location", Triple))
    {
        Entry.Location = FVector(Triple[0], Triple[1], Triple[2]);
    }
    if (ReadTriple(Object, "Rotation", Triple))
    {
        Entry.Rotation = FRotator(Triple[0], Triple[1], Triple[2]);
    }
    if (ReadTriple(Object, "Scale", Triple))
    {
        Entry.Scale3D = FVector(Triple[0], Triple[1], Triple[2]);
    }
    if (const VlJson::FValue* Tags = VlJson::FindArray(Object, "Tags"))
    {
        for (const VlJson::FValue& Tag : *Tags)
        {
            std::string Text;
            if (VlJson::TryAsString(Tag, Text) && !Text.empty())
            {
                Entry.Tags.push_back(Text);
            }
        }
    }
    if (const VlJson::FValue* Properties = VlJson::FindObject(Object, "Properties"))
    {
        Entry.Properties = *Properties;
    }
    if (const VlJson::FValue* Components = VlJson::FindObject(Object, "Components"))
    {
        Entry.Components = *Components;
    }
    return Entry;
}

// The reflected properties among Properties, set by name; the object's own reader sees them all.
void SetReflectedProperties(UObject& Object, const VlJson::FValue& Properties, const std::string& Where)
{
    if (Object.GetPropertyTable() == nullptr)
    {
        return;
    }
    for (const auto& [Name, Value] : Properties.items())
    {
        if (VlProperties::SetObjectPropertyFromJson(Object, Name, Value) == ESetResult::WrongKind)
        {
            UE_LOG(LogWorld, Warning, "Mundo: la propiedad %s de %s no admite ese valor", Name.c_str(), Where.c_str());
        }
    }
}

void ReadComponents(AActor& Actor, const VlJson::FValue& Components)
{
    for (const auto& [Name, Properties] : Components.items())
    {
        UActorComponent* Component = Actor.FindComponentByName(FName(Name));
        if (Component == nullptr || !Properties.is_object())
        {
            UE_LOG(LogWorld, Warning, "Mundo: %s no tiene un componente %s", Actor.GetActorLabel().c_str(), Name.c_str());
            continue;
        }
        SetReflectedProperties(*Component, Properties, Actor.GetActorLabel() + "." + Name);
        Component->ReadLevelProperties(Properties);
    }
}
} // namespace

std::optional<FLevelDescription> VlLevelFile::Parse(std::string_view Text)
{
    const std::optional<VlJson::FValue> Root = VlJson::ParseObject(Text);
    if (!Root)
    {
        return std::nullopt;
    }
    FLevelDescription Level;
    Level.GameModeClassName = VlJson::GetStringOr(*Root, "GameMode");
    if (const VlJson::FValue* Actors = VlJson::FindArray(*Root, "Actors"))
    {
        for (const VlJson::FValue& Object : *Actors)
        {
            if (!Object.is_object())
            {
                continue;
            }
            FLevelActorEntry Entry = ReadEntry(Object);
            if (!Entry.ClassName.empty())
            {
                Level.Actors.push_back(std::move(Entry));
            }
        }
    }
    return Level;
}

std::optional<FLevelDescription> VlLevelFile::Load(const std::string& Path)
{
    std::string Text;
    if (!FFileHelper::LoadFileToString(Text, Path))
    {
        UE_LOG(LogWorld, Error, "Mundo: no se pudo leer el nivel %s", Path.c_str());
        return std::nullopt;
    }
    std::optional<FLevelDescription> Level = Parse(Text);
    if (!Level)
    {
        UE_LOG(LogWorld, Error, "Mundo: el nivel %s no es un objeto JSON valido", Path.c_str());
    }
    return Level;
}

int32_t VlLevelFile::SpawnActors(UWorld& World, const FLevelDescription& Level)
{
    int32_t Spawned = 0;
    for (const FLevelActorEntry& Entry : Level.Actors)
    {
        const UClass* Class = FActorClassRegistry::Find(Entry.ClassName);
        if (Class == nullptr)
        {
            UE_LOG(LogWorld, Warning, "Mundo: clase de actor desconocida %s en %s", Entry.ClassName.c_str(),
                   World.GetMapName().c_str());
            continue;
        }
        FActorSpawnParameters Parameters;
        Parameters.Label = Entry.Label;
        Parameters.bDeferConstruction = true;
        AActor* Actor = World.SpawnActor(Class, Entry.Location, Entry.Rotation, Parameters);
        if (Actor == nullptr)
        {
            continue;
        }
        Actor->SetActorScale3D(Entry.Scale3D);
        for (const std::string& Tag : Entry.Tags)
        {
            Actor->Tags.emplace_back(Tag);
        }
        SetReflectedProperties(*Actor, Entry.Properties, Actor->GetActorLabel());
        Actor->ReadLevelProperties(Entry.Properties);
        ReadComponents(*Actor, Entry.Components);
        World.FinishSpawning(Actor);
        ++Spawned;
    }
    return Spawned;
}
