#include "ui/MinimumWindowForm.h"

#include <QBoxLayout>
#include <QMainWindow>
#include <QMetaObject>

namespace {

// Size of the minimal view before the saved geometry is applied.
constexpr int initialWindowWidth = 486;
constexpr int initialWindowHeight = 254;
// The frameless window cannot be shrunk below this, so its buttons stay reachable.
constexpr int minimumWindowSide = 80;

}

void MinimumWindowForm::setupUi(QMainWindow* window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MinimumWindowClass"));
    window->resize(initialWindowWidth, initialWindowHeight);
    window->setMinimumSize(minimumWindowSide, minimumWindowSide);
    window->setWindowTitle(QString());
    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    initialHorizontalLayout = new QHBoxLayout(centralWidget);
    initialHorizontalLayout->setSpacing(0);
    initialHorizontalLayout->setObjectName(QStringLiteral("initialHorizontalLayout"));
    // The preview reaches the window's edges.
    initialHorizontalLayout->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(centralWidget);
    QMetaObject::connectSlotsByName(window);
}
