#pragma once
// Cutting a TrueType font down to the characters the game can show.
#include <set>
#include <string>

namespace crease::assetgen {

/// The characters the shipped fonts keep: printable ASCII, Latin-1 letters (names and words
/// from remote data), the common typographic punctuation, the euro and a few arrows and
/// signs. A character outside the set draws as the font's empty box. Every glyph costs the
/// first download of the browser build, so the set stays with what the game's texts use.
std::set<char32_t> ShippedCharacters();

/// A smaller TrueType font with only the glyphs `keep` maps to (and the glyphs those are
/// built from), renumbered in character order, with kerning kept between the kept glyphs.
/// Hinting (instructions, cvt, fpgm, prep), glyph names and the OpenType layout tables go:
/// the game rasterises with stb_truetype, which reads none of them. Empty with `error` set
/// when the bytes are not a TrueType font with glyph outlines.
std::string CutFont(const std::string& ttf, const std::set<char32_t>& keep, std::string& error);

}  // namespace crease::assetgen
