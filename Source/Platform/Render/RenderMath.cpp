#include "Platform/Render/RenderMath.h"

namespace VlRenderMath
{
FVlMat4 Inverse(const FVlMat4& A)
{
    // Cofactor expansion in double precision; the matrices here are small in number, not in size.
    double M[16];
    for (int I = 0; I < 16; ++I)
    {
        M[I] = A.M[I];
    }
    double Inv[16];
    Inv[0] = M[5] * M[10] * M[15] - M[5] * M[11] * M[14] - M[9] * M[6] * M[15] + M[9] * M[7] * M[14] +
             M[13] * M[6] * M[11] - M[13] * M[7] * M[10];
    Inv[4] = -M[4] * M[10] * M[15] + M[4] * M[11] * M[14] + M[8] * M[6] * M[15] - M[8] * M[7] * M[14] -
             M[12] * M[6] * M[11] + M[12] * M[7] * M[10];
    Inv[8] = M[4] * M[9] * M[15] - M[4] * M[11] * M[13] - M[8] * M[5] * M[15] + M[8] * M[7] * M[13] +
             M[12] * M[5] * M[11] - M[12] * M[7] * M[9];
    Inv[12] = -M[4] * M[9] * M[14] + M[4] * M[10] * M[13] + M[8] * M[5] * M[14] - M[8] * M[6] * M[13] -
              M[12] * M[5] * M[10] + M[12] * M[6] * M[9];
    Inv[1] = -M[1] * M[10] * M[15] + M[1] * M[11] * M[14] + M[9] * M[2] * M[15] - M[9] * M[3] * M[14] -
             M[13] * M[2] * M[11] + M[13] * M[3] * M[10];
    Inv[5] = M[0] * M[10] * M[15] - M[0] * M[11] * M[14] - M[8] * M[2] * M[15] + M[8] * M[3] * M[14] +
             M[12] * M[2] * M[11] - M[12] * M[3] * M[10];
    Inv[9] = -M[0] * M[9] * M[15] + M[0] * M[11] * M[13] + M[8] * M[1] * M[15] - M[8] * M[3] * M[13] -
             M[12] * M[1] * M[11] + M[12] * M[3] * M[9];
    Inv[13] = M[0] * M[9] * M[14] - M[0] * M[10] * M[13] - M[8] * M[1] * M[14] + M[8] * M[2] * M[13] +
              M[12] * M[1] * M[10] - M[12] * M[2] * M[9];
    Inv[2] = M[1] * M[6] * M[15] - M[1] * M[7] * M[14] - M[5] * M[2] * M[15] + M[5] * M[3] * M[14] +
             M[13] * M[2] * M[7] - M[13] * M[3] * M[6];
    Inv[6] = -M[0] * M[6] * M[15] + M[0] * M[7] * M[14] + M[4] * M[2] * M[15] - M[4] * M[3] * M[14] -
             M[12] * M[2] * M[7] + M[12] * M[3] * M[6];
    Inv[10] = M[0] * M[5] * M[15] - M[0] * M[7] * M[13] - M[4] * M[1] * M[15] + M[4] * M[3] * M[13] +
              M[12] * M[1] * M[7] - M[12] * M[3] * M[5];
    Inv[14] = -M[0] * M[5] * M[14] + M[0] * M[6] * M[13] + M[4] * M[1] * M[14] - M[4] * M[2] * M[13] -
              M[12] * M[1] * M[6] + M[12] * M[2] * M[5];
    Inv[3] = -M[1] * M[6] * M[11] + M[1] * M[7] * M[10] + M[5] * M[2] * M[11] - M[5] * M[3] * M[10] -
             M[9] * M[2] * M[7] + M[9] * M[3] * M[6];
    Inv[7] = M[0] * M[6] * M[11] - M[0] * M[7] * M[10] - M[4] * M[2] * M[11] + M[4] * M[3] * M[10] +
             M[8] * M[2] * M[7] - M[8] * M[3] * M[6];
    Inv[11] = -M[0] * M[5] * M[11] + M[0] * M[7] * M[9] + M[4] * M[1] * M[11] - M[4] * M[3] * M[9] -
              M[8] * M[1] * M[7] + M[8] * M[3] * M[5];
    Inv[15] = M[0] * M[5] * M[10] - M[0] * M[6] * M[9] - M[4] * M[1] * M[10] + M[4] * M[2] * M[9] +
              M[8] * M[1] * M[6] - M[8] * M[2] * M[5];
    const double Det = M[0] * Inv[0] + M[1] * Inv[4] + M[2] * Inv[8] + M[3] * Inv[12];
    FVlMat4 R;
    if (Det == 0.0)
    {
        return R;
    }
    for (int I = 0; I < 16; ++I)
    {
        R.M[I] = static_cast<float>(Inv[I] / Det);
    }
    return R;
}

FFrustum FrustumOf(const FVlMat4& VP)
{
    // Gribb and Hartmann: each plane is the last row plus or minus one of the others.
    FFrustum F;
    for (int I = 0; I < 3; ++I)
    {
        for (int Sign = 0; Sign < 2; ++Sign)
        {
            auto& P = F.Planes[I * 2 + Sign];
            const double S = Sign == 0 ? 1.0 : -1.0;
            for (int C = 0; C < 4; ++C)
            {
                P[C] = VP.At(3, C) + S * VP.At(I, C);
            }
            const double Length = std::sqrt(P[0] * P[0] + P[1] * P[1] + P[2] * P[2]);
            if (Length > 1e-12)
            {
                for (double& V : P)
                {
                    V /= Length;
                }
            }
            else
            {
                P = {0, 0, 0, 1};
            }
        }
    }
    return F;
}

void TransformBox(const FVlMat4& Model, const FVector& LocalMin, const FVector& LocalMax, FVector& OutCenter,
                  FVector& OutExtent)
{
    const FVector C = (LocalMin + LocalMax) * 0.5;
    const FVector E = (LocalMax - LocalMin) * 0.5;
    OutCenter = Model.TransformPosition(C);
    double Ext[3];
    for (int Row = 0; Row < 3; ++Row)
    {
        Ext[Row] = std::fabs(Model.At(Row, 0)) * E.X + std::fabs(Model.At(Row, 1)) * E.Y + std::fabs(Model.At(Row, 2)) * E.Z;
    }
    OutExtent = FVector(Ext[0], Ext[1], Ext[2]);
}
} // namespace VlRenderMath
