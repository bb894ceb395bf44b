// Where objects stand on the handheld's screen: their boxes, the boxes that leave the screen, the boxes that overlap.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "folio/object_record.h"

namespace folio {

constexpr int kScreenSize = 160;  // the handheld's screen, in screen units

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};

// Whether the kind supports every one of the fields.
bool SupportsAll(int kind, std::initializer_list<int> fields);

// The object's area (X, Y, W, H) and button (BX, BY, BW, BH), for a kind that has them.
std::optional<Box> AreaOf(const ObjectRecord& record);
std::optional<Box> ButtonOf(const ObjectRecord& record);

// Whether the kind's area is shown only when its button is tapped: a pop-up.
bool IsPopUp(int kind);

// What is wrong with the box, named what ("area" or "button"), or nothing:
// "area (1,2,3,4) has no size", "button (1,2,300,4) extends beyond the 160x160 screen".
std::optional<std::string> BoxProblem(const Box& box, std::string_view what);

// A box of an owner (an object), among those of one page.
struct OwnedBox {
  Box box;
  std::size_t owner;
};

// For each box that overlaps the box of another owner on the screen, one of
// those others' box indices; nothing for the rest. Only what is on the
// screen counts, and a box without size overlaps nothing.
std::vector<std::optional<std::size_t>> OverlapPartners(std::span<const OwnedBox> boxes);

}  // namespace folio
