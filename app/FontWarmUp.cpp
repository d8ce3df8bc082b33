#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

// Qt's font database calls FcInit() again on first use; fontconfig makes the second call
// return the configuration the first one built.
TFontWarmUp::TFontWarmUp() : loader_([] { FcInit(); }) {}

TFontWarmUp::~TFontWarmUp() {
    Finish();
}

void TFontWarmUp::Finish() {
    if (loader_.joinable())
        loader_.join();
}
