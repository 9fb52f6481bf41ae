#pragma once

// The video capture's run-time failure.
namespace Video {

enum Error {
    CameraLost = 0,
};

} // namespace Video
