#pragma once

// The recorder sends its circular sample memory from address 0 upwards; the
// sample after the stop address is the oldest. Positions count from 1.
constexpr int kRecorderSamples = 1024;

// Buffer position (1 to 1024) of the sample received as number k (from 0).
constexpr int bufferPosition(int stopAddress, int receivedIndex)
{
    return (kRecorderSamples - 1 - stopAddress + receivedIndex) % kRecorderSamples + 1;
}
