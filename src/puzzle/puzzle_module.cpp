// Placeholder so the game library has a source until the puzzle files land.
namespace crease {}
