#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace {
TFontWarmUp* running = nullptr;
}

// Qt's font database calls FcInit() again on first use; fontconfig makes the second call
// return the configuration the first one built.
TFontWarmUp::TFontWarmUp() : loader_([] { FcInit(); }) {
    running = this;
}

TFontWarmUp::~TFontWarmUp() {
    Finish();
    if (running == this)
        running = nullptr;
}

void TFontWarmUp::Finish() {
    if (loader_.joinable())
        loader_.join();
}

void TFontWarmUp::Await() {
    if (running)
        running->Finish();
}
