// Renders the main window form and the minimal view into PNG files: vivi_ui_screenshots <folder>.
#include "ScreenshotScenes.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vivi_ui_screenshots <output folder>\n");
        return 2;
    }
    const QString outputFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outputFolder);
    // The English texts, as a user who chose English sees them; the keys show when the file is missing.
    QTranslator translator;
    if (translator.load(QStringLiteral("vividarorez_en"), QStringLiteral(VIVI_APP_DIR)))
        QApplication::installTranslator(&translator);
    bool saved = renderMainWindowScenes(outputFolder);
    saved &= renderMinimalViewScenes(outputFolder);
    saved &= renderIconSheet(outputFolder);
    return saved ? 0 : 1;
}
