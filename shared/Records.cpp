/*
 * Turns 1-based question, variant and answer numbers into references into the record itself, so a
 * write through one changes the record.
 */
#include "Records.h"

#include <cassert>

ShortStr<255> &TVopros::variant(int k)
{
    assert(k >= 1 && k <= VariantCount);
    // The variants are separate members, so a table of addresses serves as the array: k = 3 takes
    // variants[2], Variant3.
    ShortStr<255> *const variants[] = {&Variant1, &Variant2, &Variant3, &Variant4};
    return *variants[k - 1];
}

const ShortStr<255> &TVopros::variant(int k) const
{
    return const_cast<TVopros *>(this)->variant(k);
}

TVopros &TTest::vopros(int n)
{
    assert(n >= 1 && n <= MaxQuestions);
    return Voprosy[n - 1];
}

const TVopros &TTest::vopros(int n) const
{
    return const_cast<TTest *>(this)->vopros(n);
}

TOtvet &TRezult::otvet(int p)
{
    assert(p >= 1 && p <= MaxQuestions);
    return Otvety[p - 1];
}

const TOtvet &TRezult::otvet(int p) const
{
    return const_cast<TRezult *>(this)->otvet(p);
}

bool namesPicture(const ShortStr<255> &vopros)
{
    return vopros.bytes().contains(".jpg");
}
