#include "Platform/Assets/GltfMeshFile.h"

#include "Platform/Core/StringUtil.h"
#include "Platform/World/RotationMatrix.h"
#include "Platform/World/WorldLog.h"

#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace
{
// glTF is right-handed, +Y up, in metres; the world is X forward, Y right, Z up, in centimetres.
// A glTF point (x, y, z) is the world's (100 x, 100 z, 100 y): swapping two axes turns one
// handedness into the other, so triangles change winding on the way in.
constexpr double CentimetresPerMetre = 100.0;

FVector ToWorldPoint(double X, double Y, double Z)
{
    return FVector(X, Z, Y) * CentimetresPerMetre;
}

FVector ToWorldDirection(double X, double Y, double Z)
{
    return FVector(X, Z, Y);
}

// A column-major 4 x 4 matrix in glTF space, as the file writes node matrices.
struct FMatrix4
{
    std::array<double, 16> M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    double At(int Row, int Column) const { return M[static_cast<size_t>(Column * 4 + Row)]; }
    FMatrix4 operator*(const FMatrix4& B) const
    {
        FMatrix4 Result;
        for (int Row = 0; Row < 4; ++Row)
        {
            for (int Column = 0; Column < 4; ++Column)
            {
                double Sum = 0.0;
                for (int K = 0; K < 4; ++K)
                {
                    Sum += At(Row, K) * B.At(K, Column);
                }
                Result.M[static_cast<size_t>(Column * 4 + Row)] = Sum;
            }
        }
        return Result;
    }
    std::array<double, 3> Point(const float* P) const
    {
        return {At(0, 0) * P[0] + At(0, 1) * P[1] + At(0, 2) * P[2] + At(0, 3),
                At(1, 0) * P[0] + At(1, 1) * P[1] + At(1, 2) * P[2] + At(1, 3),
                At(2, 0) * P[0] + At(2, 1) * P[1] + At(2, 2) * P[2] + At(2, 3)};
    }
    // Normals go through the inverse transpose of the linear part: its cofactor matrix, which
    // differs only by the (positive or negative) determinant, undone by normalising and the sign.
    std::array<double, 3> Normal(const float* N) const
    {
        const auto C = [this](int Row, int Column)
        {
            const int R0 = (Row + 1) % 3, R1 = (Row + 2) % 3, C0 = (Column + 1) % 3, C1 = (Column + 2) % 3;
            return At(R0, C0) * At(R1, C1) - At(R0, C1) * At(R1, C0);
        };
        const double Determinant = At(0, 0) * C(0, 0) + At(0, 1) * C(0, 1) + At(0, 2) * C(0, 2);
        const double Sign = Determinant < 0.0 ? -1.0 : 1.0;
        return {Sign * (C(0, 0) * N[0] + C(0, 1) * N[1] + C(0, 2) * N[2]),
                Sign * (C(1, 0) * N[0] + C(1, 1) * N[1] + C(1, 2) * N[2]),
                Sign * (C(2, 0) * N[0] + C(2, 1) * N[1] + C(2, 2) * N[2])};
    }
};

FMatrix4 NodeMatrix(const tinygltf::Node& Node)
{
    FMatrix4 Result;
    if (Node.matrix.size() == 16)
    {
        std::copy(Node.matrix.begin(), Node.matrix.end(), Result.M.begin());
        return Result;
    }
    FMatrix4 Translation;
    FMatrix4 Rotation;
    FMatrix4 Scale;
    if (Node.translation.size() == 3)
    {
        Translation.M[12] = Node.translation[0];
        Translation.M[13] = Node.translation[1];
        Translation.M[14] = Node.translation[2];
    }
    if (Node.rotation.size() == 4)
    {
        const double X = Node.rotation[0], Y = Node.rotation[1], Z = Node.rotation[2], W = Node.rotation[3];
        Rotation.M = {1 - 2 * (Y * Y + Z * Z), 2 * (X * Y + Z * W),     2 * (X * Z - Y * W),     0,
                      2 * (X * Y - Z * W),     1 - 2 * (X * X + Z * Z), 2 * (Y * Z + X * W),     0,
                      2 * (X * Z + Y * W),     2 * (Y * Z - X * W),     1 - 2 * (X * X + Y * Y), 0,
                      0,                       0,                       0,                       1};
    }
    if (Node.scale.size() == 3)
    {
        Scale.M[0] = Node.scale[0];
        Scale.M[5] = Node.scale[1];
        Scale.M[10] = Node.scale[2];
    }
    return Translation * Rotation * Scale;
}

// Reads accessor elements as floats (positions, normals, texture coordinates, normalised integers)
// or as indices; every read is checked against its buffer, so a damaged file cannot read past it.
class FAccessorReader
{
public:
    FAccessorReader(const tinygltf::Model& InModel, int AccessorIndex) : Model(InModel)
    {
        if (AccessorIndex < 0 || AccessorIndex >= static_cast<int>(Model.accessors.size()))
        {
            return;
        }
        Accessor = &Model.accessors[static_cast<size_t>(AccessorIndex)];
        if (Accessor->sparse.isSparse || Accessor->bufferView < 0 ||
            Accessor->bufferView >= static_cast<int>(Model.bufferViews.size()))
        {
            Accessor = nullptr;
            return;
        }
        const tinygltf::BufferView& View = Model.bufferViews[static_cast<size_t>(Accessor->bufferView)];
        if (View.buffer < 0 || View.buffer >= static_cast<int>(Model.buffers.size()))
        {
            Accessor = nullptr;
            return;
        }
        const std::vector<unsigned char>& Data = Model.buffers[static_cast<size_t>(View.buffer)].data;
        ComponentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(Accessor->componentType));
        Components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(Accessor->type));
        const int Stride = Accessor->ByteStride(View);
        const size_t Start = View.byteOffset + Accessor->byteOffset;
        const size_t ElementBytes = static_cast<size_t>(ComponentSize) * static_cast<size_t>(std::max(Components, 0));
        const size_t ViewEnd = View.byteOffset + View.byteLength;
        if (ComponentSize <= 0 || Components <= 0 || Stride <= 0 || Accessor->count == 0 || ViewEnd > Data.size() ||
            Start + static_cast<size_t>(Stride) * (Accessor->count - 1) + ElementBytes > ViewEnd)
        {
            Accessor = nullptr;
            return;
        }
        Bytes = Data.data() + Start;
        StrideBytes = static_cast<size_t>(Stride);
    }

    bool IsValid() const { return Accessor != nullptr; }
    size_t Count() const { return Accessor != nullptr ? Accessor->count : 0; }
    int NumComponents() const { return Components; }

    // Component C of element I as a float (integers scaled to 0..1 or -1..1 when normalised).
    float Float(size_t I, int C) const
    {
        const unsigned char* Where = Bytes + I * StrideBytes + static_cast<size_t>(C * ComponentSize);
        switch (Accessor->componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        {
            float Value = 0.0f;
            std::memcpy(&Value, Where, sizeof Value);
            return std::isfinite(Value) ? Value : 0.0f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return Accessor->normalized ? *Where / 255.0f : static_cast<float>(*Where);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            uint16_t Value = 0;
            std::memcpy(&Value, Where, sizeof Value);
            return Accessor->normalized ? Value / 65535.0f : static_cast<float>(Value);
        }
        default:
            return 0.0f;
        }
    }

    // Element I as an index; false for a component type indices cannot have.
    bool Index(size_t I, uint32_t& Out) const
    {
        const unsigned char* Where = Bytes + I * StrideBytes;
        switch (Accessor->componentType)
        {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            Out = *Where;
            return true;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        {
            uint16_t Value = 0;
            std::memcpy(&Value, Where, sizeof Value);
            Out = Value;
            return true;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            std::memcpy(&Out, Where, sizeof Out);
            return true;
        default:
            return false;
        }
    }

private:
    const tinygltf::Model& Model;
    const tinygltf::Accessor* Accessor = nullptr;
    const unsigned char* Bytes = nullptr;
    size_t StrideBytes = 0;
    int ComponentSize = 0;
    int Components = 0;
};

int FindAttribute(const tinygltf::Primitive& Primitive, const char* Name)
{
    const auto Found = Primitive.attributes.find(Name);
    return Found != Primitive.attributes.end() ? Found->second : -1;
}

class FMeshBuilder
{
public:
    FMeshBuilder(const tinygltf::Model& InModel, UStaticMesh& InMesh) : Model(InModel), Mesh(InMesh) {}

    void VisitNode(int NodeIndex, const FMatrix4& ParentMatrix, int Depth)
    {
        // Node graphs are trees; a file that loops or nests absurdly deep stops here.
        if (NodeIndex < 0 || NodeIndex >= static_cast<int>(Model.nodes.size()) || Depth > 64)
        {
            return;
        }
        const tinygltf::Node& Node = Model.nodes[static_cast<size_t>(NodeIndex)];
        const FMatrix4 World = ParentMatrix * NodeMatrix(Node);
        if (VlString::StartsWithIgnoreCase(Node.name, "SOCKET_"))
        {
            AddSocket(Node.name.substr(7), World);
        }
        else if (VlString::StartsWithIgnoreCase(Node.name, "UCX_"))
        {
            AddHull(Node, World);
        }
        else if (Node.mesh >= 0 && Node.mesh < static_cast<int>(Model.meshes.size()))
        {
            for (const tinygltf::Primitive& Primitive : Model.meshes[static_cast<size_t>(Node.mesh)].primitives)
            {
                AddPrimitive(Primitive, World);
            }
        }
        for (const int Child : Node.children)
        {
            VisitNode(Child, World, Depth + 1);
        }
    }

    // Sections in slot order, each slot's triangles together.
    void Finish()
    {
        for (auto& [Slot, Indices] : IndicesBySlot)
        {
            Mesh.Sections.push_back({Slot, static_cast<uint32_t>(Mesh.Indices.size()), static_cast<uint32_t>(Indices.size() / 3)});
            Mesh.Indices.insert(Mesh.Indices.end(), Indices.begin(), Indices.end());
        }
    }

    int32_t NumSkipped() const { return Skipped; }

private:
    void AddPrimitive(const tinygltf::Primitive& Primitive, const FMatrix4& World)
    {
        const FAccessorReader Positions(Model, FindAttribute(Primitive, "POSITION"));
        if ((Primitive.mode != TINYGLTF_MODE_TRIANGLES && Primitive.mode != -1) || !Positions.IsValid() ||
            Positions.NumComponents() != 3)
        {
            ++Skipped;
            return;
        }
        const FAccessorReader Normals(Model, FindAttribute(Primitive, "NORMAL"));
        const FAccessorReader UVs(Model, FindAttribute(Primitive, "TEXCOORD_0"));
        const bool bHasNormals = Normals.IsValid() && Normals.NumComponents() == 3 && Normals.Count() == Positions.Count();
        const bool bHasUVs = UVs.IsValid() && UVs.NumComponents() == 2 && UVs.Count() == Positions.Count();
        const uint32_t Base = static_cast<uint32_t>(Mesh.Vertices.size());
        for (size_t Index = 0; Index < Positions.Count(); ++Index)
        {
            const float Local[3] = {Positions.Float(Index, 0), Positions.Float(Index, 1), Positions.Float(Index, 2)};
            const std::array<double, 3> P = World.Point(Local);
            FStaticMeshVertex Vertex;
            const FVector Position = ToWorldPoint(P[0], P[1], P[2]);
            Vertex.Position[0] = static_cast<float>(Position.X);
            Vertex.Position[1] = static_cast<float>(Position.Y);
            Vertex.Position[2] = static_cast<float>(Position.Z);
            if (bHasNormals)
            {
                const float LocalNormal[3] = {Normals.Float(Index, 0), Normals.Float(Index, 1), Normals.Float(Index, 2)};
                const std::array<double, 3> N = World.Normal(LocalNormal);
                const FVector Normal = ToWorldDirection(N[0], N[1], N[2]).GetSafeNormal();
                Vertex.Normal[0] = static_cast<float>(Normal.X);
                Vertex.Normal[1] = static_cast<float>(Normal.Y);
                Vertex.Normal[2] = static_cast<float>(Normal.Z);
            }
            if (bHasUVs)
            {
                Vertex.UV[0] = UVs.Float(Index, 0);
                Vertex.UV[1] = UVs.Float(Index, 1);
            }
            Mesh.Vertices.push_back(Vertex);
        }
        std::vector<uint32_t> Triangles;
        if (Primitive.indices >= 0)
        {
            const FAccessorReader Indices(Model, Primitive.indices);
            if (!Indices.IsValid())
            {
                ++Skipped;
            }
            for (size_t Index = 0; Indices.IsValid() && Index < Indices.Count(); ++Index)
            {
                uint32_t Value = 0;
                if (!Indices.Index(Index, Value))
                {
                    break;
                }
                Triangles.push_back(Value);
            }
        }
        else
        {
            for (uint32_t Index = 0; Index < static_cast<uint32_t>(Positions.Count()); ++Index)
            {
                Triangles.push_back(Index);
            }
        }
        std::vector<uint32_t>& Target = IndicesBySlot[SlotFor(Primitive.material)];
        const uint32_t Count = static_cast<uint32_t>(Positions.Count());
        for (size_t Corner = 0; Corner + 2 < Triangles.size(); Corner += 3)
        {
            const uint32_t A = Triangles[Corner], B = Triangles[Corner + 1], C = Triangles[Corner + 2];
            if (A >= Count || B >= Count || C >= Count)
            {
                ++Skipped;
                continue;
            }
            // Winding flips with the handedness (see ToWorldPoint).
            Target.insert(Target.end(), {Base + A, Base + C, Base + B});
        }
        if (!bHasNormals)
        {
            SmoothNormals(Base, Target);
        }
    }

    // Area-weighted vertex normals for a primitive that came without any.
    void SmoothNormals(uint32_t Base, const std::vector<uint32_t>& Triangles)
    {
        std::vector<FVector> Sums(Mesh.Vertices.size() - Base);
        const auto Position = [this](uint32_t Index)
        {
            const FStaticMeshVertex& V = Mesh.Vertices[Index];
            return FVector(V.Position[0], V.Position[1], V.Position[2]);
        };
        for (size_t Corner = 0; Corner + 2 < Triangles.size(); Corner += 3)
        {
            const uint32_t A = Triangles[Corner], B = Triangles[Corner + 1], C = Triangles[Corner + 2];
            if (A < Base || B < Base || C < Base)
            {
                continue;
            }
            const FVector Face = (Position(B) - Position(A)).Cross(Position(C) - Position(A));
            for (const uint32_t Index : {A, B, C})
            {
                Sums[Index - Base] += Face;
            }
        }
        for (size_t Index = 0; Index < Sums.size(); ++Index)
        {
            const FVector Normal = Sums[Index].GetSafeNormal();
            FStaticMeshVertex& Vertex = Mesh.Vertices[Base + Index];
            Vertex.Normal[0] = static_cast<float>(Normal.X);
            Vertex.Normal[1] = static_cast<float>(Normal.Y);
            Vertex.Normal[2] = static_cast<float>(Normal.Z);
        }
    }

    int32_t SlotFor(int MaterialIndex)
    {
        const auto Found = SlotByMaterial.find(MaterialIndex);
        if (Found != SlotByMaterial.end())
        {
            return Found->second;
        }
        const int32_t Slot = static_cast<int32_t>(Mesh.StaticMaterials.size());
        SlotByMaterial[MaterialIndex] = Slot;
        FStaticMaterial Material;
        if (MaterialIndex >= 0 && MaterialIndex < static_cast<int>(Model.materials.size()))
        {
            const tinygltf::Material& Source = Model.materials[static_cast<size_t>(MaterialIndex)];
            Material.MaterialSlotName = !Source.name.empty() ? FName(Source.name) : FName("Material_" + std::to_string(Slot));
            Material.MaterialInterface = Mesh.AddOwnedMaterial(MakeMaterial(Source));
        }
        else
        {
            Material.MaterialSlotName = FName("Material_" + std::to_string(Slot));
        }
        Mesh.StaticMaterials.push_back(Material);
        return Slot;
    }

    // The file's own colours as a definition of ours, so a part shows as it was painted.
    TUniqueObjectPtr<UMaterial> MakeMaterial(const tinygltf::Material& Source) const
    {
        TUniqueObjectPtr<UMaterial> Material = NewObject<UMaterial>(nullptr);
        Material->SetNames(std::string(), Source.name);
        const std::vector<double>& Base = Source.pbrMetallicRoughness.baseColorFactor;
        if (Base.size() == 4)
        {
            Material->Parameters.SetVector("Color", FLinearColor(static_cast<float>(Base[0]), static_cast<float>(Base[1]),
                                                                 static_cast<float>(Base[2]), static_cast<float>(Base[3])));
        }
        Material->Parameters.SetScalar("Roughness", static_cast<float>(Source.pbrMetallicRoughness.roughnessFactor));
        Material->Parameters.SetScalar("Metallic", static_cast<float>(Source.pbrMetallicRoughness.metallicFactor));
        if (Source.emissiveFactor.size() == 3)
        {
            Material->Parameters.SetVector("EmissiveColor",
                                           FLinearColor(static_cast<float>(Source.emissiveFactor[0]),
                                                        static_cast<float>(Source.emissiveFactor[1]),
                                                        static_cast<float>(Source.emissiveFactor[2])));
        }
        Material->bTwoSided = Source.doubleSided;
        Material->BlendMode = Source.alphaMode == "BLEND" ? BLEND_Translucent : (Source.alphaMode == "MASK" ? BLEND_Masked : BLEND_Opaque);
        return Material;
    }

    void AddSocket(const std::string& Name, const FMatrix4& World)
    {
        // The columns of the linear part are the node's axes in glTF space; the world's X, Y, Z
        // axes are glTF's X, Z, Y.
        const FVector AxisX = ToWorldDirection(World.At(0, 0), World.At(1, 0), World.At(2, 0));
        const FVector AxisY = ToWorldDirection(World.At(0, 2), World.At(1, 2), World.At(2, 2));
        const FVector AxisZ = ToWorldDirection(World.At(0, 1), World.At(1, 1), World.At(2, 1));
        FStaticMeshSocket Socket;
        Socket.SocketName = FName(Name);
        Socket.RelativeLocation = ToWorldPoint(World.At(0, 3), World.At(1, 3), World.At(2, 3));
        Socket.RelativeRotation = FRotationMatrix::MakeFromXY(AxisX, AxisY).Rotator();
        Socket.RelativeScale = FVector(AxisX.Size(), AxisY.Size(), AxisZ.Size());
        Mesh.Sockets.push_back(Socket);
    }

    void AddHull(const tinygltf::Node& Node, const FMatrix4& World)
    {
        if (Node.mesh < 0 || Node.mesh >= static_cast<int>(Model.meshes.size()))
        {
            return;
        }
        std::vector<FVector> Points;
        for (const tinygltf::Primitive& Primitive : Model.meshes[static_cast<size_t>(Node.mesh)].primitives)
        {
            const FAccessorReader Positions(Model, FindAttribute(Primitive, "POSITION"));
            for (size_t Index = 0; Positions.IsValid() && Positions.NumComponents() == 3 && Index < Positions.Count(); ++Index)
            {
                const float Local[3] = {Positions.Float(Index, 0), Positions.Float(Index, 1), Positions.Float(Index, 2)};
                const std::array<double, 3> P = World.Point(Local);
                Points.push_back(ToWorldPoint(P[0], P[1], P[2]));
            }
        }
        if (!Points.empty())
        {
            Mesh.ConvexHulls.push_back(std::move(Points));
        }
    }

    const tinygltf::Model& Model;
    UStaticMesh& Mesh;
    std::map<int32_t, std::vector<uint32_t>> IndicesBySlot;
    std::map<int, int32_t> SlotByMaterial;
    int32_t Skipped = 0;
};

// Textures are not used: images are left unread.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*)
{
    return true;
}

std::string ShortName(const std::string& ObjectPath)
{
    const size_t Slash = ObjectPath.find_last_of('/');
    const std::string Name = Slash == std::string::npos ? ObjectPath : ObjectPath.substr(Slash + 1);
    return Name.substr(0, Name.find('.'));
}
} // namespace

TUniqueObjectPtr<UStaticMesh> VlGltfMeshFile::Load(const std::string& FilePath, const std::string& ObjectPath)
{
    tinygltf::TinyGLTF Loader;
    Loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model Model;
    std::string Error;
    std::string Warning;
    const bool bBinary = VlString::EndsWithIgnoreCase(FilePath, ".glb");
    const bool bLoaded = bBinary ? Loader.LoadBinaryFromFile(&Model, &Error, &Warning, FilePath)
                                 : Loader.LoadASCIIFromFile(&Model, &Error, &Warning, FilePath);
    if (!bLoaded)
    {
        UE_LOG(LogWorld, Warning, "Mundo: no se pudo leer la malla %s: %s", FilePath.c_str(), Error.c_str());
        return nullptr;
    }
    TUniqueObjectPtr<UStaticMesh> Mesh = NewObject<UStaticMesh>(nullptr);
    Mesh->SetNames(ObjectPath, ShortName(ObjectPath));
    FMeshBuilder Builder(Model, *Mesh);
    const int SceneIndex = Model.defaultScene >= 0 ? Model.defaultScene : 0;
    if (SceneIndex < static_cast<int>(Model.scenes.size()))
    {
        for (const int Node : Model.scenes[static_cast<size_t>(SceneIndex)].nodes)
        {
            Builder.VisitNode(Node, FMatrix4(), 0);
        }
    }
    Builder.Finish();
    if (Builder.NumSkipped() > 0)
    {
        UE_LOG(LogWorld, Warning, "Mundo: la malla %s tiene %d partes que no se pueden leer", FilePath.c_str(),
               Builder.NumSkipped());
    }
    Mesh->Build();
    return Mesh;
}
