#pragma once

#include <thread>

// Loads the font configuration on a thread of its own while the application connects to the
// display and the main window makes its controls: the first text the window measures would
// otherwise wait for it (about 4 ms of a 70 ms start). Made before the QApplication; Await()
// (or Finish(), or the destructor) waits for it and must come before the first text is measured
// or drawn, else that text loads the configuration a second time.
class TFontWarmUp {
public:
    TFontWarmUp();
    ~TFontWarmUp();
    TFontWarmUp(const TFontWarmUp&) = delete;
    TFontWarmUp& operator=(const TFontWarmUp&) = delete;

    void Finish();

    // Waits for the warm-up the program made, if any: for code that measures text and does not
    // own the warm-up. Main thread only.
    static void Await();

private:
    std::thread loader_;
};
