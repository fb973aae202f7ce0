#pragma once

// The variant the package check's driver selects at position p (1, 2, 3, 4,
// 1, ...), so that a check that knows the key knows the score it must get.
constexpr int driverChoice(int position)
{
    return (position - 1) % 4 + 1;
}
