#pragma once

// FMeshIndex: every mesh file under Content/ by asset name, for finding a part's mesh when it is
// not in the folder its owner expects. Built once, at the first lookup, by listing the content
// folder recursively ("SM_REVU_Cuerpo" -> "/Game/REVU/Mallas/SM_REVU_Cuerpo.SM_REVU_Cuerpo");
// when two files share a name the first in path order wins. Game thread only.
//
//   UStaticMesh* Mesh = FMeshIndex::Get().FindMesh("/Game/REVU/Mallas", "SM_REVU_Cuerpo");

#include <map>
#include <string>
#include <string_view>

class UStaticMesh;

class FMeshIndex
{
public:
    static FMeshIndex& Get();

    // The object path of the mesh named AssetName anywhere under /Game; empty when none.
    std::string FindObjectPath(std::string_view AssetName);
    // The mesh "<Folder>/<Name>.<Name>" when it loads, else the indexed mesh of that name; null
    // when neither exists. Quiet: a missing mesh is the caller's to report.
    UStaticMesh* FindMesh(std::string_view Folder, std::string_view AssetName);

    bool IsBuilt() const { return bBuilt; }
    int32_t Num() const { return static_cast<int32_t>(PathsByName.size()); }
    // Forgets the index; the next lookup lists the content folder again (tests that change it).
    void Reset();

private:
    void Build();

    // By lower-case asset name.
    std::map<std::string, std::string> PathsByName;
    bool bBuilt = false;
};
