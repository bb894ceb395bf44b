// The preview's model of a folio: which objects each page shows, their boxes and laid-out texts, and the problems
// found.
#include "viewer/view_model.h"

#include <algorithm>
#include <array>
#include <bit>

#include "folio/format.h"
#include "folio/record_label.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

constexpr std::uint32_t kDrawnStyles =
    Bits({kStyleInverted, kStyleHorizRule, kStyleVertRule, kStyleNoBorder, kStyleBoldBorder, kStyleRoundBorder,
          kStyleFilled, kStyleAlignRight, kStyleAlignCenter, kStyleAlignLeftStart, kStyleAlignRightStart,
          kStyleAlignCenterStart, kStyleAlignLeftEnd, kStyleAlignRightEnd, kStyleAlignCenterEnd, kStyleSquareButton});

constexpr int kTextInset = 2;  // from the area's left and right edges to its text

bool Supports(int kind, std::initializer_list<int> fields) { return SupportsAll(kind, fields); }

bool HasStyle(std::uint32_t styles, int bit) { return (styles >> bit & 1u) != 0; }

Anchor AnchorOf(std::uint32_t styles, int left, int right, int center, Anchor otherwise) {
  if (left >= 0 && HasStyle(styles, left)) return Anchor::kStart;
  if (HasStyle(styles, right)) return Anchor::kEnd;
  if (HasStyle(styles, center)) return Anchor::kMiddle;
  return otherwise;
}

// The first position from pos on that holds a or b, or the text's size.
std::size_t FindEither(std::string_view text, std::size_t pos, char a, char b) {
  while (pos < text.size() && text[pos] != a && text[pos] != b) ++pos;
  return pos;
}

// The bytes of all pieces.
std::size_t ShownLength(const std::vector<TextPiece>& pieces) {
  std::size_t length = 0;
  for (const TextPiece& piece : pieces) length += piece.text.size();
  return length;
}

// Splits one line of a string into the pieces of its runs, a new run at each tab.
class LineBuilder {
 public:
  LineBuilder(int kind, const std::vector<ShownRecord>& records, const LabelFormat* labels)
      : scans_(ScansInlineReferences(kind)),
        records_(records),
        labels_(labels ? *labels : LabelFormatFor(records.size())) {}

  // The runs of one line, each cut to at most limit bytes.
  std::vector<std::vector<TextPiece>> Runs(std::string_view line, std::size_t limit) const {
    std::vector<std::vector<TextPiece>> runs(1);
    std::size_t shown = 0;  // bytes in the current run
    for (std::size_t i = 0; i < line.size();) {
      const char c = line[i];
      if (c == '\t') {
        runs.emplace_back();
        shown = 0;
        ++i;
        continue;
      }
      std::vector<TextPiece>& run = runs.back();
      if (scans_ && IsInlineMark(c)) {
        if (std::optional<std::size_t> record = InlineReference(line, i, records_.size(), c)) {
          if (shown < limit) {
            run.push_back({labels_.Label(*record), true});
            shown += run.back().text.size();
          }
          i += kInlineReferenceLength;
          continue;
        }
      }
      // Plain bytes up to the next tab (or reference mark) go in one piece, as far as the limit allows.
      std::size_t end = i + 1;
      while (end < line.size() && line[end] != '\t' && !(scans_ && IsInlineMark(line[end]))) ++end;
      if (shown < limit) {
        if (run.empty() || run.back().reference) run.emplace_back();
        const std::size_t taken = std::min(end - i, limit - shown);
        run.back().text.append(line.substr(i, taken));
        shown += taken;
      }
      i = end;
    }
    return runs;
  }

  const LabelFormat& Labels() const { return labels_; }

 private:
  bool scans_;
  const std::vector<ShownRecord>& records_;
  LabelFormat labels_;
};

void CheckBox(const std::optional<Box>& box, const char* what, std::vector<std::string>& reasons) {
  if (!box) return;
  if (std::optional<std::string> problem = BoxProblem(*box, what)) reasons.push_back(std::move(*problem));
}

// For every button of the page that overlaps another's, one of those others.
void FindOverlaps(const FolioView& view, const ViewPage& page, std::vector<std::optional<std::size_t>>& partner) {
  std::vector<OwnedBox> buttons;
  for (std::size_t index : page.objects) {
    if (const std::optional<Box>& b = view.objects[index].button) buttons.push_back({*b, index});
  }
  const std::vector<std::optional<std::size_t>> partners = OverlapPartners(buttons);
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    if (partners[k]) partner[buttons[k].owner] = buttons[*partners[k]].owner;
  }
}

}  // namespace

FontMetrics MetricsOfFont(int font) {
  switch (font) {
    case 1: return {9, 11, 6, true};
    case 2: return {11, 14, 7, true};
    default: return {9, 11, 5, false};
  }
}

std::vector<TextLine> LayoutText(std::string_view text, const ObjectRecord& fields, const Box& box, bool clipped,
                                 const std::vector<ShownRecord>& records, const LabelFormat* labels) {
  const LineBuilder builder(fields.kind, records, labels);
  std::string_view shown = text;
  std::string resolved;
  if (std::optional<std::size_t> resource = ResourceReference(text, records.size())) {
    const ShownRecord& target = records[*resource];
    if (target.object && target.text) {
      shown = *target.text;
    } else {
      resolved = kSourceReferenceMark;
      resolved += builder.Labels().Label(*resource);
      shown = resolved;
    }
  }

  const FontMetrics font = MetricsOfFont(fields.font);
  const bool knownKind = fields.kind >= 0 && fields.kind < kKindCount;
  const std::uint32_t styles =
      knownKind ? fields.style & kDrawnStyles & kKinds[static_cast<std::size_t>(fields.kind)].styles : 0;
  const Anchor base = AnchorOf(styles, -1, kStyleAlignRight, kStyleAlignCenter, Anchor::kStart);
  const int right = clipped ? box.x + box.w - kTextInset : kScreenSize;
  const int left = clipped ? box.x + kTextInset : box.x;
  // Nothing below the screen can be seen.
  const int bottom = clipped ? std::min(box.y + box.h, kScreenSize) : kScreenSize + font.lineHeight;
  const int width = std::max(right - left, 0);
  // No run can show more characters than the narrowest ones fill.
  const std::size_t limit = static_cast<std::size_t>(width) / 2 + 2;
  const int tabCount = KindHasTabs(fields.kind) ? std::clamp<int>(fields.tabCount, 0, kMaxTabs) : 0;

  std::vector<TextLine> lines;
  std::size_t start = 0;
  for (int row = 0; start <= shown.size(); ++row) {
    const int top = box.y + 1 + row * font.lineHeight;
    if (top >= bottom) break;
    const std::size_t end = FindEither(shown, start, '\r', '\n');
    if (top + font.lineHeight <= 0) {  // a row above the screen
      if (end == shown.size()) break;
      start = end + 1;
      continue;
    }
    TextLine line;
    line.baseline = top + font.lineHeight - 3;
    std::vector<std::vector<TextPiece>> runs = builder.Runs(shown.substr(start, end - start), limit);
    // Column k begins at tab position k; past the last position a run
    // follows the one before it.
    int x = left;
    std::size_t previousLength = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const int column = static_cast<int>(k);
      if (column < tabCount) {
        x = box.x + std::max<int>(fields.tabs[k], kTextInset);
      } else if (k > 0) {
        x += static_cast<int>(previousLength + 1) * font.charWidth;
        if (x >= std::min(right, kScreenSize)) break;  // this run and the ones after it start past the edge
      }
      previousLength = ShownLength(runs[k]);
      const int next = column + 1 < tabCount ? box.x + fields.tabs[k + 1] : right;
      const int columnEnd = std::max(k + 1 < runs.size() ? next : right, x);
      Anchor anchor = base;
      if (k == 0) anchor = AnchorOf(styles, kStyleAlignLeftStart, kStyleAlignRightStart, kStyleAlignCenterStart, base);
      if (k > 0 && k + 1 == runs.size())
        anchor = AnchorOf(styles, kStyleAlignLeftEnd, kStyleAlignRightEnd, kStyleAlignCenterEnd, base);
      if (runs[k].empty()) continue;
      TextRun run;
      run.anchor = anchor;
      run.x = anchor == Anchor::kStart ? x : anchor == Anchor::kEnd ? columnEnd : (x + columnEnd) / 2;
      run.pieces = std::move(runs[k]);
      line.runs.push_back(std::move(run));
    }
    lines.push_back(std::move(line));
    if (end == shown.size()) break;
    start = end + 1;
  }
  return lines;
}

namespace {

// What the preview keeps of an object's first string, taken from the budget.
std::string_view ShownPart(std::string_view text, std::size_t& budget) {
  const std::size_t kept = std::min({text.size(), kMaxObjectText, budget});
  budget -= kept;
  return text.substr(0, kept);
}

}  // namespace

std::vector<TextLine> TextOf(const FolioView& view, const ViewObject& o) {
  if (!o.text) return {};
  const Box box = o.area ? *o.area : Box{o.fields.x, o.fields.y, 0, 0};
  // An area wholly beside the screen shows nothing.
  if (o.area && (box.x >= kScreenSize || box.y >= kScreenSize || box.x + box.w <= 0 || box.y + box.h <= 0)) return {};
  return LayoutText(*o.text, o.fields, box, o.area.has_value(), view.records, &view.labels);
}

ViewBuilder::ViewBuilder(std::size_t recordCount, std::vector<std::string> names)
    : labels_(LabelFormatFor(recordCount)) {
  // The view keeps the names; moved with it, they stay where they are.
  view_.names = std::move(names);
  labels_.names = view_.names;
  view_.records.reserve(recordCount);
  view_.objects.reserve(recordCount);
  view_.objectOfRecord.reserve(recordCount);
}

void ViewBuilder::Add(const RecordView& record, std::size_t& budget) {
  if (!HoldsObject(record)) {
    view_.records.emplace_back();
    view_.objectOfRecord.push_back(-1);
    return;
  }
  std::optional<std::string_view> text;
  if (!record.strings.empty()) {
    text = ShownPart(record.strings[0], budget);
    // A decoded record's bytes are the reader's, and are read over by the next record.
    if (record.compressed) text = view_.texts.emplace_back(*text);
  }
  AddRecord(record.record, record.compressed, text);
}

void ViewBuilder::AddRecord(const ObjectRecord& read, bool compressed, std::optional<std::string_view> text) {
  const std::size_t n = view_.records.size();
  view_.records.push_back({true, text});
  view_.objectOfRecord.push_back(-1);
  // The reader gives no other kinds; the check keeps the tables below from being read out of bounds.
  if (read.kind < 0 || read.kind >= kKindCount) return;
  // Text resources have the same fields: they share one copy.
  ObjectRecord trimmed = read;
  TrimTabs(trimmed);
  const bool textResource = trimmed.kind == kKindTextResource;
  const ObjectRecord* fields =
      textResource && textResource_ && *textResource_ == trimmed ? textResource_ : &view_.fields.emplace_back(trimmed);
  if (textResource) textResource_ = fields;
  ViewObject& o = view_.objects.emplace_back(n, *fields);
  o.label = labels_.Label(n);
  o.compressed = compressed;
  const ObjectRecord& f = o.fields;
  const int kind = f.kind;
  o.area = AreaOf(f);
  o.button = ButtonOf(f);
  o.atPoint = !o.area && Supports(kind, {kFieldX, kFieldY});
  o.placed = o.area || o.button || o.atPoint;
  const std::string_view button(f.buttonText.data(), f.buttonText.size());
  o.caption = button.substr(0, button.find('\0'));
  const ListedLinkRecords listed = ListedLinks(f.links);
  o.linkCount = static_cast<std::uint8_t>(listed.count);
  o.links = listed.records;
  o.drawnStyles = f.style & kDrawnStyles & kKinds[static_cast<std::size_t>(kind)].styles;
  if (o.area || o.atPoint) o.text = text;
  const std::size_t index = view_.objects.size() - 1;
  view_.objectOfRecord[n] = static_cast<int>(index);
  if (o.placed) {
    for (std::uint32_t pages = f.pages; pages != 0; pages &= pages - 1) {
      onPage_[static_cast<std::size_t>(std::countr_zero(pages))].push_back(index);
    }
  }
  if (!o.placed || f.pages == 0) view_.unplaced.push_back(index);
}

FolioView ViewBuilder::Finish() {
  FolioView view = std::move(view_);
  const std::vector<ShownRecord>& records = view.records;
  view.recordCount = records.size();
  view.labels = LabelFormatFor(view.recordCount);
  view.labels.names = view.names;
  const LabelFormat& labels = labels_;
  for (int p = 0; p < kPageCount; ++p) {
    if (!onPage_[static_cast<std::size_t>(p)].empty())
      view.pages.push_back({p + 1, std::move(onPage_[static_cast<std::size_t>(p)])});
  }

  // Overlapping buttons, page by page; each object's are named in the order of the pages.
  struct Overlap {
    std::size_t object, partner;
    int page;
  };
  std::vector<Overlap> overlaps;
  std::vector<std::optional<std::size_t>> partner(view.objects.size());
  for (const ViewPage& page : view.pages) {
    for (std::size_t index : page.objects) partner[index].reset();
    FindOverlaps(view, page, partner);
    for (std::size_t index : page.objects) {
      if (partner[index]) overlaps.push_back({index, *partner[index], page.number});
    }
  }
  std::stable_sort(overlaps.begin(), overlaps.end(),
                   [](const Overlap& a, const Overlap& b) { return a.object < b.object; });

  std::vector<std::string> reasons;
  auto next = overlaps.begin();
  for (std::size_t i = 0; i < view.objects.size(); ++i) {
    const ViewObject& o = view.objects[i];
    reasons.clear();
    CheckBox(o.area, "area", reasons);
    CheckBox(o.button, "button", reasons);
    for (; next != overlaps.end() && next->object == i; ++next) {
      reasons.push_back("button overlaps the button of " + view.objects[next->partner].label + " on page " +
                        std::to_string(next->page));
    }
    if (o.placed && o.fields.pages == 0) reasons.emplace_back("on no page");
    for (int k = 0; k < o.linkCount; ++k) {
      const std::size_t link = o.links[static_cast<std::size_t>(k)];
      if (link >= records.size() || !records[link].object) {
        reasons.push_back("link to " + labels.Label(link) + ", which is not an object");
      }
    }
    for (std::string& reason : reasons) view.problems.push_back({o.label, std::move(reason)});
  }
  return view;
}

}  // namespace folio
