#pragma once

#include <thread>

// Loads the font configuration on a thread of its own while the application connects to the
// display: the first text the main window measures would otherwise wait for it (about 4 ms of
// a 70 ms start). Made before the QApplication; Finish() (or the destructor) waits for it and
// must come before the first widget.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    void Finish();

private:
    std::thread loader_;
};
