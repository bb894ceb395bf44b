// Where objects stand on the handheld's screen: their boxes, the boxes that leave the screen, the boxes that overlap.
#include "folio/screen_geometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "folio/vocabulary.h"

namespace folio {

namespace {

std::string Numbers(const Box& box) {
  std::string numbers = "(";
  for (int value : {box.x, box.y, box.w, box.h}) {
    if (numbers.size() > 1) numbers += ',';
    numbers += std::to_string(value);
  }
  return numbers += ')';
}

// A box's part on the screen, as half-open column and row ranges.
struct ScreenSpan {
  int x0, x1, y0, y1;
  std::size_t index;  // of the box
  std::size_t owner;
};

}  // namespace

bool SupportsAll(int kind, std::initializer_list<int> fields) {
  return std::all_of(fields.begin(), fields.end(), [kind](int field) { return FieldSupported(kind, field); });
}

std::optional<Box> AreaOf(const ObjectRecord& r) {
  if (!SupportsAll(r.kind, {kFieldX, kFieldY, kFieldW, kFieldH})) return std::nullopt;
  return Box{r.x, r.y, r.w, r.h};
}

std::optional<Box> ButtonOf(const ObjectRecord& r) {
  if (!SupportsAll(r.kind, {kFieldBx, kFieldBy, kFieldBw, kFieldBh})) return std::nullopt;
  return Box{r.bx, r.by, r.bw, r.bh};
}

bool IsPopUp(int kind) {
  return kind >= 0 && kind < kKindCount && KindNames[static_cast<std::size_t>(kind)].starts_with("POP");
}

std::optional<std::string> BoxProblem(const Box& box, std::string_view what) {
  if (box.w <= 0 || box.h <= 0) return std::string(what) + " " + Numbers(box) + " has no size";
  if (box.x < 0 || box.y < 0 || box.x + box.w > kScreenSize || box.y + box.h > kScreenSize) {
    return std::string(what) + " " + Numbers(box) + " extends beyond the 160x160 screen";
  }
  return std::nullopt;
}

// Two boxes that overlap share the column of the farther left edge of the
// two, so only columns where a box begins are swept, each by rows: a box
// overlaps one above it when it begins above the lowest reach of those of
// other owners, so the sweep keeps the farthest-reaching box and the
// farthest-reaching one of another owner.
std::vector<std::optional<std::size_t>> OverlapPartners(std::span<const OwnedBox> boxes) {
  std::vector<std::optional<std::size_t>> partner(boxes.size());
  std::vector<ScreenSpan> spans;
  std::array<bool, kScreenSize> begins{};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i].box;
    if (b.w <= 0 || b.h <= 0) continue;
    ScreenSpan s{
        std::max(b.x, 0), std::min(b.x + b.w, kScreenSize), std::max(b.y, 0), std::min(b.y + b.h, kScreenSize), i,
        boxes[i].owner};
    if (s.x0 >= s.x1 || s.y0 >= s.y1) continue;
    spans.push_back(s);
    begins[static_cast<std::size_t>(s.x0)] = true;
  }
  // Rows sorted once; each column then takes the spans that cover it in that
  // order: those whose bits are set, from the lowest, as the sweep sets a
  // span's bit at its first column and clears it past its last.
  std::sort(spans.begin(), spans.end(),
            [](const ScreenSpan& a, const ScreenSpan& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.index < b.index; });
  std::vector<std::uint32_t> byStart(spans.size());
  for (std::uint32_t k = 0; k < byStart.size(); ++k) byStart[k] = k;
  std::vector<std::uint32_t> byEnd = byStart;
  std::sort(byStart.begin(), byStart.end(),
            [&](std::uint32_t a, std::uint32_t b) { return spans[a].x0 < spans[b].x0; });
  std::sort(byEnd.begin(), byEnd.end(), [&](std::uint32_t a, std::uint32_t b) { return spans[a].x1 < spans[b].x1; });
  std::vector<std::uint64_t> covering((spans.size() + 63) / 64);
  std::size_t started = 0, ended = 0;
  for (int x = 0; x < kScreenSize; ++x) {
    for (; started < byStart.size() && spans[byStart[started]].x0 <= x; ++started) {
      covering[byStart[started] / 64] |= std::uint64_t{1} << (byStart[started] % 64);
    }
    for (; ended < byEnd.size() && spans[byEnd[ended]].x1 <= x; ++ended) {
      covering[byEnd[ended] / 64] &= ~(std::uint64_t{1} << (byEnd[ended] % 64));
    }
    if (!begins[static_cast<std::size_t>(x)]) continue;
    const ScreenSpan* lowest = nullptr;  // of the spans above, the one reaching farthest down
    const ScreenSpan* other = nullptr;   // of those of another owner than lowest's, the one reaching farthest
    for (std::size_t word = 0; word < covering.size(); ++word) {
      for (std::uint64_t bits = covering[word]; bits != 0; bits &= bits - 1) {
        const ScreenSpan& s = spans[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
        const ScreenSpan* above = lowest && lowest->owner != s.owner ? lowest : other;
        if (above && s.y0 < above->y1) {
          if (!partner[s.index]) partner[s.index] = above->index;
          if (!partner[above->index]) partner[above->index] = s.index;
        }
        if (!lowest || s.y1 > lowest->y1) {
          if (lowest && lowest->owner != s.owner) other = lowest;
          lowest = &s;
        } else if (s.owner != lowest->owner && (!other || s.y1 > other->y1)) {
          other = &s;
        }
      }
    }
  }
  return partner;
}

}  // namespace folio
