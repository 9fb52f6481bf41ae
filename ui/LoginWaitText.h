#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// The message for a service that refuses logins for a while: the translated
// "error.login-attempts-exhausted" with the wait from the reply's details ("timeLeftSeconds")
// as whole minutes and remaining seconds. A missing, unreadable or negative wait counts as 0.
QString loginAttemptsExhaustedText(const QMap<QString, QVariant>& details);
