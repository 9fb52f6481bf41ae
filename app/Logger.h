#pragma once

#include <QDebug>
#include <QString>

// A component's log object: every message it starts carries the local time and the
// component's name, "dd.MM.yyyy hh:mm:ss.zzz [Name] ...". Used only by its owning component.
class Logger
{
public:
    explicit Logger(const QString& name);

    QDebug info() const;
    QDebug warning() const;
    QDebug critical() const;

    const QString& componentName() const { return name; }

private:
    QDebug withPrefix(QDebug stream) const;

    QString name;
};
