// links: framework
// Feeds arbitrary text to the bitmap font's description reader, then
// measures and lays out the same text, tags and all, without a picture and
// with one. Rows naming codes outside the font, stray angle brackets and
// offsets, advances or kerning amounts at the ends of the integer range must
// neither read out of bounds, overflow, nor loop.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/angelfont.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    gc_run_global_inits();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    String text = DecodeText(data, static_cast<Int>(size));
    AngelFont* font = new AngelFont();
    font->ReadDescription(text);
    if (font->chars.Length() != AngelFont::kCharCount) std::abort();
    // Without an image nothing reaches the device, but the pen walk, the
    // kerning and the tag handling all run.
    font->TextWidth(text);
    font->TextHeight(text);
    font->DrawHTMLLine(text, 0, 0);
    font->DrawHTML(text, 10, 10, 1);
    font->DrawText(text, 10, 10, 2);
    font->useKerning = false;
    font->DrawTextLine(text, 0, 0);
    // With a picture (one with no frames, so still nothing reaches a device)
    // every glyph is placed at the pen plus its offsets, as on screen.
    font->image = new Image();
    font->useKerning = true;
    font->DrawText(text, 10, 10, 1);
    font->DrawHTML(text, 10, 10, 2);
    StripHTML(text);
    gc_collect_all();
    return 0;
}
