/*
 * Reports whether the exact test-devices option appears among the given arguments.
 */
#include "app/CommandLine.h"

namespace CommandLine {

bool testDevicesRequested(const QStringList& arguments)
{
    return arguments.contains(QString::fromLatin1(testDevicesOption));
}

} // namespace CommandLine
