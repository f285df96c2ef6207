/*
 * Checks that FName compares, orders and hashes without regard to case while still returning a
 * readable spelling. Names are held in a table shared by the whole process, so the spelling tests
 * use texts of their own and depend on which construction comes first. Equality, ordering and
 * hashing have to agree, since the map tests rely on all three.
 */
#include "Platform/Core/Name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

namespace
{
// Names made during static initialisation must work (the table is built on first use).
const FName StaticName("NombreEstatico");

TEST(Name, EqualIgnoringCaseIncludingSpanishLetters)
{
    EXPECT_EQ(FName("pruebacap24"), FName("PRUEBACAP24"));
    EXPECT_EQ(FName("Órbita"), FName("óRBITA"));
    EXPECT_EQ(FName("ÑANDÚ"), FName("ñandú"));
    // Folding covers case but not accents, so these stay two names.
    EXPECT_NE(FName("orbita"), FName("órbita"));
    EXPECT_NE(FName("pruebacap24"), FName("pruebacap2"));
    EXPECT_EQ(FName("pruebacap12"), "PRUEBACAP12");
}

TEST(Name, KeepsTheFirstSpelling)
{
    const FName First("TestPrimeraGrafia");
    // Must come after First: the spelling stored by the earlier construction is the one both names
    // return.
    const FName Second("testprimeragrafia");
    EXPECT_EQ(Second.ToString(), "TestPrimeraGrafia");
    EXPECT_EQ(FName(std::string("TESTPRIMERAGRAFIA")).ToString(), "TestPrimeraGrafia");
    EXPECT_EQ(StaticName.ToString(), "NombreEstatico");
}

TEST(Name, EmptyIsNone)
{
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName("").IsNone());
    EXPECT_TRUE(FName(static_cast<const char*>(nullptr)).IsNone());
    EXPECT_EQ(FName(""), NAME_None);
    EXPECT_EQ(NAME_None.ToString(), "");
    EXPECT_FALSE(FName("None").IsNone()); // only the empty text is None
    EXPECT_FALSE(FName(" ").IsNone());
}

TEST(Name, OrdersIgnoringCaseWithNoneFirst)
{
    EXPECT_TRUE(FName("alba") < FName("Beta"));
    EXPECT_TRUE(FName("ALBA") < FName("beta"));
    EXPECT_FALSE(FName("beta") < FName("ALBA"));
    // Neither spelling sorts before the other, which is how std::map recognises them as one key.
    EXPECT_FALSE(FName("Alba") < FName("alba"));
    EXPECT_FALSE(FName("alba") < FName("Alba"));
    EXPECT_TRUE(NAME_None < FName("a"));
    EXPECT_FALSE(FName("a") < NAME_None);
}

TEST(Name, ServesAsMapKeyIgnoringCase)
{
    std::map<FName, int> Ordered;
    Ordered[FName("Zeta")] = 1;
    Ordered[FName("alfa")] = 2;
    // Lands on the entry made for "Zeta" and overwrites its 1, leaving two entries.
    Ordered[FName("ZETA")] = 3;
    ASSERT_EQ(Ordered.size(), 2u);
    // By raw bytes 'Z' sorts before 'a' and "Zeta" would come first; folding puts "alfa" in front.
    EXPECT_EQ(Ordered.begin()->first, FName("ALFA"));
    EXPECT_EQ(Ordered[FName("zeta")], 3);

    std::unordered_map<FName, int> Hashed;
    Hashed[FName("Prueba_Patron_0")] = 7;
    EXPECT_EQ(Hashed.count(FName("PRUEBA_PATRON_0")), 1u);
    // Equal keys must give equal hashes, or an unordered_map could search the wrong bucket.
    EXPECT_EQ(std::hash<FName>()(FName("Prueba_Patron_0")), std::hash<FName>()(FName("prueba_PATRON_0")));
}
} // namespace
