#pragma once
// The subjects of the level pictures: small flat scenes of two or three elements in a setting
// ("a cat on a rooftop at night", "a boat passing a lighthouse"), drawn on a 100 x 100 design
// square (y down) with the asset generator's shapes. A scene grows richer with its `richness`
// (0: its elements and setting; 1 and 2: more companions and details), which the level
// generator raises along the default order.
#include <string>

#include "canvas.h"
#include "rng.h"

namespace crease::levelgen {

/// How many subjects there are; indices run from 0.
int SubjectCount();
/// The subject's name as the generator's plan line prints it: "cat on a rooftop at night".
const char* SubjectName(int subject);
/// Paints the whole scene over the canvas (its view maps the 100 x 100 design square).
void PaintSubject(int subject, assetgen::Canvas& canvas, assetgen::Rng& rng, int richness);

}  // namespace crease::levelgen
