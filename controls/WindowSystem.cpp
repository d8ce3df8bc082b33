#include "controls/WindowSystem.h"

#include <QGuiApplication>

bool PlacesOwnWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool WindowOpacitySupported() {
    // The platforms whose windows implement opacity; the rest fall back to Qt's warning.
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows") ||
           platform == QLatin1String("cocoa");
}
