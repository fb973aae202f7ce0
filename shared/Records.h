#pragma once

// The records both programs share. Each struct's bytes are the file image:
// little-endian numbers, alignment bytes spelled out so that they are copied
// and written like every other byte.

#include "ShortStr.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the files hold little-endian numbers");

constexpr int MaxQuestions = 80;
constexpr int VariantCount = 4;

// One question slot of a test: 1284 bytes.
struct TVopros {
    ShortStr<255> Vopros;   // the question's text, or the file name of its picture
    ShortStr<255> Variant1;
    ShortStr<255> Variant2;
    ShortStr<255> Variant3;
    ShortStr<255> Variant4;
    std::int32_t PravOtvet; // number of the correct variant, 1..4

    // Variant k, 1..4.
    ShortStr<255> &variant(int k);
    const ShortStr<255> &variant(int k) const;
};

static_assert(sizeof(TVopros) == 1284);
static_assert(offsetof(TVopros, Vopros) == 0);
static_assert(offsetof(TVopros, Variant1) == 256);
static_assert(offsetof(TVopros, Variant2) == 512);
static_assert(offsetof(TVopros, Variant3) == 768);
static_assert(offsetof(TVopros, Variant4) == 1024);
static_assert(offsetof(TVopros, PravOtvet) == 1280);

// A whole test file: 102,756 bytes.
struct TTest {
    std::uint8_t Kol;          // questions posed in one attempt
    std::uint8_t VsegoVopros;  // questions entered
    ShortStr<30> NameTest;
    std::uint8_t KolMin;       // minutes allowed
    std::uint8_t Alignment[2]; // read by neither program, written as held
    TVopros Voprosy[MaxQuestions];

    // Question n, 1..80.
    TVopros &vopros(int n);
    const TVopros &vopros(int n) const;
};

static_assert(sizeof(TTest) == 102756);
static_assert(offsetof(TTest, Kol) == 0);
static_assert(offsetof(TTest, VsegoVopros) == 1);
static_assert(offsetof(TTest, NameTest) == 2);
static_assert(offsetof(TTest, KolMin) == 33);
static_assert(offsetof(TTest, Alignment) == 34);
static_assert(offsetof(TTest, Voprosy) == 36);
static_assert(offsetof(TTest, Voprosy) + offsetof(TVopros, PravOtvet) == 1316);
static_assert(offsetof(TTest, Voprosy) + 79 * sizeof(TVopros) == 36 + 79 * 1284);

// The answer at one position of an attempt: 12 bytes.
struct TOtvet {
    std::int32_t NomerVoprosa; // slot number of the question shown there
    std::int32_t Otvet;        // variant selected, 1..4
    std::uint8_t Verno;        // 1 when Otvet is the question's PravOtvet
    std::uint8_t Alignment[3];
};

static_assert(sizeof(TOtvet) == 12);
static_assert(offsetof(TOtvet, NomerVoprosa) == 0);
static_assert(offsetof(TOtvet, Otvet) == 4);
static_assert(offsetof(TOtvet, Verno) == 8);

// The result of one attempt: 1088 bytes.
struct TRezult {
    ShortStr<30> Fam;
    ShortStr<30> Name;
    ShortStr<30> Otch;
    std::uint8_t Alignment1[3];
    double Procent;            // percentage of correct answers
    double DataTest;           // days since 30 December 1899, local time
    double Vremya;             // duration of the attempt, in days
    std::int32_t DanoOtvetov;  // furthest position reached
    TOtvet Otvety[MaxQuestions];
    std::uint8_t Alignment2[4];

    // Answer entry at position p, 1..80.
    TOtvet &otvet(int p);
    const TOtvet &otvet(int p) const;
};

static_assert(sizeof(TRezult) == 1088);
static_assert(offsetof(TRezult, Fam) == 0);
static_assert(offsetof(TRezult, Name) == 31);
static_assert(offsetof(TRezult, Otch) == 62);
static_assert(offsetof(TRezult, Alignment1) == 93);
static_assert(offsetof(TRezult, Procent) == 96);
static_assert(offsetof(TRezult, DataTest) == 104);
static_assert(offsetof(TRezult, Vremya) == 112);
static_assert(offsetof(TRezult, DanoOtvetov) == 120);
static_assert(offsetof(TRezult, Otvety) == 124);
static_assert(offsetof(TRezult, Alignment2) == 1084);

static_assert(std::is_standard_layout_v<TTest> && std::is_trivially_copyable_v<TTest>);
static_assert(std::is_standard_layout_v<TRezult> && std::is_trivially_copyable_v<TRezult>);

// A record as it lies in a file of its own, every byte zero.
template <typename Record>
Record zeroRecord()
{
    Record r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// True when the text names a picture instead of holding a question:
// it contains the four bytes ".jpg", compared exactly.
bool namesPicture(const ShortStr<255> &vopros);
