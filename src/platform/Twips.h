#pragma once

// Places and sizes are given in twips, 1440 to the inch: 15 to a pixel on a 96-dpi screen.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr double twipsFromPixels(double pixels) {
    return pixels * kTwipsPerPixel;
}
