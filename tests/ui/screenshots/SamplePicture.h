#pragma once

#include <QImage>
#include <QSize>

// A camera-like test picture: colour bars over a sky-to-ground gradient with a few shapes, so
// that the letterboxing and the buttons over the picture can be judged on a busy background.
QImage samplePicture(const QSize& size);
