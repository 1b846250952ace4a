#pragma once
// CFontObj: what the font combo keeps per face: whether it is an outline (TrueType-like) font, shown
// with the TrueType glyph, or a device font, shown with the printer glyph.

struct CFontObj
{
    bool trueType = false;
};
