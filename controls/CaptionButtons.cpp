/*
 * Makes an image behave as a title-bar button by moving its image index among three neighbouring
 * list entries: normal, normal + 1 for hot, and normal + 2 for pressed. The four mouse handlers
 * are stored on the button itself and capture it by reference.
 */
#include "controls/CaptionButtons.h"

#include "controls/VXImageList.h"
#include "controls/VxImage.h"

TVXImageList* NewCaptionButtonImageList(QObject* owner) {
    auto* list = new TVXImageList(owner);
    // Each image in the list is 18 by 18 pixels, with fuchsia as both background and blend colour.
    list->SetWidth(18);
    list->SetHeight(18);
    list->SetBkColor(FuchsiaColor);
    list->SetBlendColor(FuchsiaColor);
    list->SetResourceID(CaptionButtonResourceID);
    return list;
}

void CaptionButtonMouseEnter(TVxImage& button, int normalImage) {
    button.SetImageIndex(normalImage + 1);
}

void CaptionButtonMouseLeave(TVxImage& button, int normalImage) {
    button.SetImageIndex(normalImage);
}

void CaptionButtonMouseDown(TVxImage& button, int normalImage) {
    button.SetImageIndex(normalImage + 2);
}

void CaptionButtonMouseUp(TVxImage& button, int normalImage) {
    // For close (normal 0), a press shows 2, and the release shows 1 only while 2 still shows.
    // After the mouse leaves, the index is 0 and stays 0.
    if (button.ImageIndex() == normalImage + 2)
        button.SetImageIndex(normalImage + 1);
}

void WireCaptionButton(TVxImage& button, TVXImageList* images, int normalImage) {
    // Not a target for the mouse's clicks to focus: the keyboard reaches it with Tab.
    button.setFocusPolicy(Qt::TabFocus);
    button.SetImages(images);
    button.SetTransparent(true);
    button.SetImageIndex(normalImage);
    // The lambdas capture `normalImage` by value, so each button keeps its own three images.
    button.OnMouseEnter = [&button, normalImage](QObject*) {
        CaptionButtonMouseEnter(button, normalImage);
    };
    button.OnMouseLeave = [&button, normalImage](QObject*) {
        CaptionButtonMouseLeave(button, normalImage);
    };
    button.OnMouseDown = [&button, normalImage](QObject*, QMouseEvent*) {
        CaptionButtonMouseDown(button, normalImage);
    };
    button.OnMouseUp = [&button, normalImage](QObject*, QMouseEvent*) {
        CaptionButtonMouseUp(button, normalImage);
    };
}
