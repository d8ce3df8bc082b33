#pragma once

class QObject;
class TVXImageList;
class TVxImage;

// The title bar's close and minimise buttons are two 18 x 18 images of one list loaded from
// image strip 2: the normal, hot and pressed image of each button.
constexpr int CaptionButtonResourceID = 2;
enum TCaptionImage {
    CloseNormalImage,
    CloseHotImage,
    ClosePressedImage,
    MinimizeNormalImage,
    MinimizeHotImage,
    MinimizePressedImage
};

// The list of the caption buttons' images, background and blend colour fuchsia.
TVXImageList* NewCaptionButtonImageList(QObject* owner);

// How a caption button answers the mouse; `normalImage` is CloseNormalImage or
// MinimizeNormalImage, and the hot and pressed images follow it. The hot image while the mouse
// is over the button, the normal one when it leaves, the pressed one while a button is down,
// and the hot one again on release, but only when the pressed image is showing (a button that
// the mouse left while pressed stays normal).
void CaptionButtonMouseEnter(TVxImage& button, int normalImage);
void CaptionButtonMouseLeave(TVxImage& button, int normalImage);
void CaptionButtonMouseDown(TVxImage& button, int normalImage);
void CaptionButtonMouseUp(TVxImage& button, int normalImage);

// Shows the normal image, lets the bar show through the button's corners, installs the four
// handlers above and lets Tab reach the button (Space and Return click it); the owner still
// sets OnClick.
void WireCaptionButton(TVxImage& button, TVXImageList* images, int normalImage);
