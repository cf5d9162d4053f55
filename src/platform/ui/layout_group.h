#pragma once
/// LayoutGroup: arranges the active children of its node in a row, a column or a grid.
///
/// Each arranged child is pinned to the group's top-left corner (its anchors become (0, 1))
/// and placed by its size and pivot: rows run left to right, columns top to bottom, grids
/// row by row. `Padding` is kept free inside the edges (left, right, top, bottom), `Spacing`
/// between neighbours (x between columns, y between rows). When the children take less room
/// than there is, `Align` places the block (fractions: 0, 0 bottom left; 1, 1 top right).
/// With `StretchCross` children fill the cross axis (a row's height, a column's width).
/// With `FitContent` the group resizes itself along the main axis (a grid: its height) to
/// hold the children, so it can serve as the content of a pager or scroll view.
/// Runs in the canvas layout pass; children inactive in the hierarchy are skipped.
#include "platform/scene/component.h"

namespace crease {

class LayoutGroup : public Component {
  CREASE_COMPONENT(LayoutGroup)
 public:
  enum class Arrangement { Row, Column, Grid };

  Arrangement Kind = Arrangement::Row;
  /// Left, right, top, bottom in canvas units.
  Vec4 Padding{0};
  Vec2 Spacing{0};
  Vec2 Align{0, 1};
  bool StretchCross = false;
  bool FitContent = false;
  /// Grid only: cell size, and columns (0: as many as fit).
  Vec2 CellSize{100, 100};
  int Columns = 0;

  void Reflect(Reflector& r) override;
  void Arrange();

 protected:
  // A field edited, or the component switched on or off, arranges the children again.
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  struct Fields {
    Arrangement kind;
    Vec4 padding;
    Vec2 spacing, align;
    bool stretchCross, fitContent;
    Vec2 cellSize;
    int columns;
    friend bool operator==(const Fields&, const Fields&) = default;
  };
  Fields Current() const { return {Kind, Padding, Spacing, Align, StretchCross, FitContent, CellSize, Columns}; }
  void LayoutChanged();
  Fields _seen{};
};

}  // namespace crease
