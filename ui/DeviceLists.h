#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;

// Filling the device lists of the main window. Every item carries the display name as text
// and the device id under Qt::UserRole. GUI thread only.

using DeviceNameAndId = QPair<QString, QString>;

// Appends every device in order and returns the index of the last item whose id is savedId,
// or -1 when none is.
int appendCameras(QComboBox* comboBox, const QList<DeviceNameAndId>& devices, const QString& savedId);

// Appends every microphone whose display name has not been added yet (two microphones of one
// name could not be told apart) and returns the index of the item whose id is savedId, or -1.
int appendMicrophones(QComboBox* comboBox, const QList<DeviceNameAndId>& devices, const QString& savedId);
