#pragma once

#include <QByteArray>

// Deterministic test material: moving I420 pictures and a sine tone.
namespace SyntheticMedia {

// A packed I420 picture (Y, then U, then V, no padding) with a bar that moves with `index`.
QByteArray i420Picture(int width, int height, int index);
// `count` signed 16-bit mono samples of a 440 Hz tone at `sampleRate`, continuing from
// sample `first`.
QByteArray tone(int sampleRate, qint64 first, int count);

} // namespace SyntheticMedia
