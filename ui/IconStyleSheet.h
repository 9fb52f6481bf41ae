#pragma once

#include <QString>

// The style sheet through which the icon buttons draw their icon: the picture comes from the
// "icons" folder beside the executable, and the button keeps no frame and a transparent face
// so that it can lie over the preview. A missing file leaves the button without an icon.
QString iconStyleSheet(const QString& iconFileName);
