#pragma once

// A time in milliseconds held as whole milliseconds and an exact remainder, so that a clock
// advanced by fractional durations never drifts.
struct FractureValue
{
    int value = 0;
    int fractureValueNum = 0;
    int fractureValueDenum = 0; // the sample rate; 0 means "not set"
};
