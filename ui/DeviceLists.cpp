/*
 * Appends device entries to a combo box and finds the row of the saved device id. Rows count from
 * the items already in the box, so any item present before the call shifts the result.
 */
#include "ui/DeviceLists.h"

#include <QComboBox>
#include <QSet>

int appendCameras(QComboBox* comboBox, const QList<DeviceNameAndId>& devices, const QString& savedId)
{
    int savedIndex = -1;
    for (const DeviceNameAndId& device : devices) {
        comboBox->addItem(device.first, device.second);
        // count() - 1 is the row just added. If a later device has the same id, its row replaces
        // the earlier one.
        if (device.second == savedId)
            savedIndex = comboBox->count() - 1;
    }
    return savedIndex;
}

int appendMicrophones(QComboBox* comboBox, const QList<DeviceNameAndId>& devices, const QString& savedId)
{
    int savedIndex = -1;
    QSet<QString> addedNames;
    for (const DeviceNameAndId& device : devices) {
        // Only the first device of a name is kept. If the saved id belongs to a later duplicate,
        // the result stays -1.
        if (addedNames.contains(device.first))
            continue;
        addedNames.insert(device.first);
        comboBox->addItem(device.first, device.second);
        if (device.second == savedId)
            savedIndex = comboBox->count() - 1;
    }
    return savedIndex;
}
