#pragma once

// The stream engine speaks Windows Sockets error numbers (its error table is written in
// them); our sockets report errno values. This is the one translation between the two.

// What a failed host-name look-up is reported as.
constexpr int nameLookupFailedError = 11003;

// The Windows Sockets number for an errno value; 0 for 0 and for values without a
// counterpart. Pure; any thread.
int toWindowsSocketsError(int errnoValue);
