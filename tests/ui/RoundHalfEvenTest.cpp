/*
 * Checks RoundHalfEven against a table: exact halves on either sign go to the even integer, any
 * other value to the nearest.
 */
#include <gtest/gtest.h>

#include "ui/RoundHalfEven.h"

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case { double value; int32_t rounded; };
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {6705.0, 6705}, {44.5333, 45}, {0.0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}
