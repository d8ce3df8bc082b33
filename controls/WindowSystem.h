#pragma once

// What the windowing system lets the program do with its own top-level windows.

// False on Wayland: only the compositor places windows, so a window is moved by asking the
// compositor to start a move (QWindow::startSystemMove), which also snaps it as it pleases.
bool PlacesOwnWindows();

// Whether the windowing system shows a window's opacity. Where it does not (Wayland, the
// offscreen and framebuffer platforms), Qt warns at every attempt to set one.
bool WindowOpacitySupported();
