// Saves a screenshot of an X display, or of a rectangle of it, as PNG:
//   vivi_screenshot <display> <file.png> [x y width height]
#include "ScreenGrab.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    constexpr int rectangleArguments = 7;
    if (argc != 3 && argc != rectangleArguments) {
        std::fprintf(stderr, "usage: %s <display> <file.png> [x y width height]\n", argv[0]);
        return 2;
    }
    QImage image = ScreenGrab::screen(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read display %s\n", argv[1]);
        return 1;
    }
    if (argc == rectangleArguments)
        image = image.copy(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
