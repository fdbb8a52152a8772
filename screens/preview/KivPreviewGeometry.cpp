/*
 * Works out where a preview is drawn, in whole pixels and without any state of its own. The
 * rectangle from the first function is what the second scales zones into, and the third fits a
 * clip's picture inside such a scaled zone.
 */
#include "KivPreviewGeometry.h"

RECT GetPreviewDisplayRect(QSize screen, QSize display)
{
    RECT rect{0, 0, screen.width(), screen.height()};
    if (display.width() < display.height()) {
        // A 1080 x 1920 content on a 1920 x 1080 screen has ratio 0.5625, so the width is 607.5
        // cut to 607, left is 656 and right 1263.
        const float ratio = static_cast<float>(display.width()) / static_cast<float>(display.height());
        const int width = static_cast<int>(screen.height() * static_cast<double>(ratio));
        rect.left = (screen.width() - width) / 2;
        rect.right = rect.left + width;
    }
    return rect;
}

RECT ScalePreviewZone(const RECT& zone, const RECT& displayRect, QSize display)
{
    if (display.isEmpty())
        return {};
    const double sx = static_cast<float>(displayRect.Width()) / static_cast<float>(display.width());
    const double sy = static_cast<float>(displayRect.Height()) / static_cast<float>(display.height());
    const double left = static_cast<float>(displayRect.left);
    const double top = static_cast<float>(displayRect.top);
    // Each edge is scaled by itself, not as left plus width, so zones that share an edge in the
    // content share it on screen too.
    return {static_cast<int>(zone.left * sx + left), static_cast<int>(zone.top * sy + top),
            static_cast<int>(zone.right * sx + left), static_cast<int>(zone.bottom * sy + top)};
}

RECT FitVideoRect(const RECT& zone, QSize picture)
{
    const int w = zone.Width();
    const int h = zone.Height();
    if (picture.isEmpty() || w <= 0 || h <= 0)
        return zone;
    const double zoneAspect = static_cast<double>(w) / h;
    const double clipAspect = static_cast<double>(picture.width()) / picture.height();
    // The clip is wider than the zone: 1280 x 720 in a 640 x 480 zone becomes 640 x 360, 60 below
    // the zone's top.
    if (zoneAspect < clipAspect) {
        const int height = static_cast<int>(picture.height() * (static_cast<double>(w) / picture.width()));
        const int top = zone.top + (h - height) / 2;
        return {zone.left, top, zone.left + w, top + height};
    }
    if (zoneAspect > clipAspect) {
        const int width = static_cast<int>(picture.width() * (static_cast<double>(h) / picture.height()));
        const int left = zone.left + (w - width) / 2;
        return {left, zone.top, left + width, zone.top + h};
    }
    return zone;
}
