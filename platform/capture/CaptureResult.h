#pragma once

// Results of the capture layer's calls: zero is success, a positive value a success with
// nothing to report (a wait that timed out), a negative value a failure. The system
// back-ends return the negated errno of the call that failed.
enum CaptureResult : int {
    CaptureOk = 0,
    CaptureTimeout = 1,
    CaptureFailed = -1,
    CaptureNotFound = -2,
    CaptureInvalidArgument = -22,
    CaptureUnsupported = -95,
    CaptureDeviceLost = -19,
};

inline bool captureSucceeded(int result)
{
    return result >= 0;
}
