/*
 * Formats the login lockout message from the number of seconds left.
 */
#include "ui/LoginWaitText.h"

#include "ui/LangKeys.h"

#include <algorithm>

namespace {

constexpr int secondsPerMinute = 60;

} // namespace

QString loginAttemptsExhaustedText(const QMap<QString, QVariant>& details)
{
    // Example: 125 seconds gives the arguments 2 and 5. A negative value is clamped to 0, which
    // gives 0 and 0.
    const int seconds = std::max(0, details.value("timeLeftSeconds", 0).toInt());
    return LangKeys::tr("error.login-attempts-exhausted")
        .arg(QString::number(seconds / secondsPerMinute),
            QString::number(seconds % secondsPerMinute));
}
