/*
 * Checks bufferPosition, which gives the 1-based place in time order of each received sample index
 * for a given stop address. The sample after the stop address comes first and the stop sample
 * comes last. For stop 517, sample 518 is at 1, sample 517 is at 1024, sample 0 is at 0 - 517 +
 * 1024 = 507, and sample 1023 is at 506.
 */
#include "download/core/SampleOrder.h"

#include <gtest/gtest.h>
#include <set>

TEST(SampleOrder, SampleAfterStopAddressComesFirst)
{
    struct Case
    {
        int stop, received, position;
    };
    // Stop 0 puts sample 0 last at 1024, and stop 1023 puts sample 0 first.
    const Case cases[] = {
        {0, 0, 1024},    {0, 1, 1},      {0, 1023, 1023},
        {1023, 0, 1},    {1023, 1023, 1024},
        {517, 518, 1},   {517, 517, 1024}, {517, 0, 507}, {517, 1023, 506},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bufferPosition(c.stop, c.received), c.position) << "stop " << c.stop << " sample " << c.received;
}

TEST(SampleOrder, EveryStopAddressFillsEveryPositionOnce)
{
    // For every stop address, the positions must fill 1 to 1024 with no gap and no repeat.
    for (int stop = 0; stop < kRecorderSamples; ++stop) {
        std::set<int> positions;
        for (int k = 0; k < kRecorderSamples; ++k)
            positions.insert(bufferPosition(stop, k));
        ASSERT_EQ(positions.size(), size_t(kRecorderSamples)) << "stop " << stop;
        ASSERT_EQ(*positions.begin(), 1);
        ASSERT_EQ(*positions.rbegin(), kRecorderSamples);
    }
}
