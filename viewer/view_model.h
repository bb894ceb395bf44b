// The preview's model of a folio: which objects each page shows, their boxes and laid-out texts, and the problems
// found.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "folio/object_record.h"
#include "folio/record_label.h"
#include "folio/record_reader.h"
#include "folio/screen_geometry.h"
#include "folio/vocabulary.h"

namespace folio {

// The style tags the preview draws; all others are only listed.
inline constexpr int kStyleInverted = StyleBit("INVERTED");
inline constexpr int kStyleHorizRule = StyleBit("HORIZ_RULE");
inline constexpr int kStyleVertRule = StyleBit("VERT_RULE");
inline constexpr int kStyleNoBorder = StyleBit("NO_BORDER");
inline constexpr int kStyleBoldBorder = StyleBit("BOLD_BORDER");
inline constexpr int kStyleRoundBorder = StyleBit("ROUND_BORDER");
inline constexpr int kStyleFilled = StyleBit("FILLED");
inline constexpr int kStyleAlignRight = StyleBit("ALIGN_RIGHT");
inline constexpr int kStyleAlignCenter = StyleBit("ALIGN_CENTER");
inline constexpr int kStyleAlignLeftStart = StyleBit("ALIGN_LEFT_START");
inline constexpr int kStyleAlignRightStart = StyleBit("ALIGN_RIGHT_START");
inline constexpr int kStyleAlignCenterStart = StyleBit("ALIGN_CENTER_START");
inline constexpr int kStyleAlignLeftEnd = StyleBit("ALIGN_LEFT_END");
inline constexpr int kStyleAlignRightEnd = StyleBit("ALIGN_RIGHT_END");
inline constexpr int kStyleAlignCenterEnd = StyleBit("ALIGN_CENTER_END");
inline constexpr int kStyleSquareButton = StyleBit("SQUARE_BUTTON");

// The preview's stand-ins for the handheld's three fonts: a size, the
// distance of two lines and an average character width, in screen units.
struct FontMetrics {
  int size;
  int lineHeight;
  int charWidth;
  bool bold;
};
FontMetrics MetricsOfFont(int font);

enum class Anchor { kStart, kMiddle, kEnd };

// A piece of shown text: the string's own bytes, or the label that an inline
// or resource reference stands for.
struct TextPiece {
  std::string text;
  bool reference = false;
  bool operator==(const TextPiece&) const = default;
};

// The text of one line between two tabs, anchored at x.
struct TextRun {
  int x = 0;
  Anchor anchor = Anchor::kStart;
  std::vector<TextPiece> pieces;
  bool operator==(const TextRun&) const = default;
};

struct TextLine {
  int baseline = 0;
  std::vector<TextRun> runs;
};

struct ViewObject {
  ViewObject(std::size_t recordNumber, const ObjectRecord& recordFields) : record(recordNumber), fields(recordFields) {}

  std::size_t record = 0;
  std::string label;
  std::string where;           // "FILE:LINE" of its object line, when its source is known
  const ObjectRecord& fields;  // the view's own record, tab positions trimmed as the listing trims them
  bool compressed = false;
  std::optional<Box> area;               // kinds with X, Y, W, H
  std::optional<Box> button;             // kinds with BX, BY, BW, BH
  bool atPoint = false;                  // LABEL and GRAFFITI: drawn at X, Y
  bool placed = false;                   // the kind has a place on the screen
  std::optional<std::string_view> text;  // the first string, shown in the area (or at X, Y)
  std::string_view caption;              // BTEXT in the record, up to its zero byte
  std::uint8_t linkCount = 0;            // links[0 .. linkCount): the records LINKS names, as the listing lists them
  std::array<std::size_t, kMaxLinks> links{};
  std::uint32_t drawnStyles = 0;  // the style bits the preview draws for this kind

  bool Has(int styleBit) const { return (drawnStyles >> styleBit & 1u) != 0; }
};

struct ViewPage {
  int number = 0;                    // 1 to 32
  std::vector<std::size_t> objects;  // indices into FolioView::objects, in record order
};

struct Problem {
  std::string label;  // the object's name; empty for a compiler's message about no object
  std::string reason;
  std::string where{};  // "FILE:LINE" in its source, when known
  bool error = false;   // a compiler's error, not a warning
  bool operator==(const Problem&) const = default;
};

// What the view keeps of each record: whether it is an object (a text
// resource included) and as much of its first string as can be shown.
struct ShownRecord {
  bool object = false;
  // Its first string, perhaps empty: in the database's bytes or the view's copies.
  std::optional<std::string_view> text;
};

// Objects refer to the records and texts the view holds, so a view can be moved but not copied.
struct FolioView {
  FolioView() = default;
  FolioView(const FolioView&) = delete;
  FolioView& operator=(const FolioView&) = delete;
  FolioView(FolioView&&) = default;

  std::vector<ShownRecord> records;  // every record
  std::deque<ObjectRecord> fields;   // what ViewObject::fields refers to (a deque: they never move)
  std::deque<std::string> texts;     // the texts that the view keeps copies of
  std::size_t recordCount = 0;
  std::vector<ViewObject> objects;    // every record that is an object, in record order
  std::vector<int> objectOfRecord;    // record number to index into objects, or -1
  std::vector<ViewPage> pages;        // the pages with at least one object, in order
  std::vector<std::size_t> unplaced;  // objects without a place on any page
  std::vector<Problem> problems;      // in record order of their objects
  std::vector<std::string> notes;     // what the page says besides problems
  std::vector<std::string> names;     // the names a symbol map gives, by record number
  LabelFormat labels;                 // how the records are named: by names where they have one
};

// The most text one object holds, and the most text a preview keeps of all
// objects together: records that overlap in a hostile database cannot make it
// hold more.
constexpr std::size_t kMaxObjectText = 32000;
constexpr std::size_t kPreviewTextBudget = std::size_t{64} << 20;

// Builds the model record by record, in the order of the database.
class ViewBuilder {
 public:
  // Room and labels for recordCount records: as many as are then added. A
  // record with a name among names (by record number) is called by it.
  explicit ViewBuilder(std::size_t recordCount, std::vector<std::string> names = {});
  // The next record as ReadFolioRecord read it, keeping of its text only
  // what the preview can show: its first string, at most kMaxObjectText
  // bytes of it, and no more than the budget left, which it takes from. The
  // text of a record that is not compressed is kept where it lies in the
  // database's bytes, which must outlive the view; only a decoded record's
  // is copied.
  void Add(const RecordView& record, std::size_t& budget);
  // The model, once every record is added: pages, overlaps and problems.
  FolioView Finish();

 private:
  void AddRecord(const ObjectRecord& fields, bool compressed, std::optional<std::string_view> text);

  FolioView view_;
  LabelFormat labels_;
  std::array<std::vector<std::size_t>, kPageCount> onPage_;
  const ObjectRecord* textResource_ = nullptr;  // the fields of the last text resource, which most others share
};

// The object's first string laid out in its area, or at X, Y; laid out when
// drawn, so that no more than one object's lines are held at a time.
std::vector<TextLine> TextOf(const FolioView& view, const ViewObject& object);

// The text one string shows: lines at line breaks, runs at tabs, references
// as labels; only the lines that can be seen in a box of the given height.
// References are named as labels names them; without labels, by their labels.
std::vector<TextLine> LayoutText(std::string_view text, const ObjectRecord& fields, const Box& box, bool clipped,
                                 const std::vector<ShownRecord>& records, const LabelFormat* labels = nullptr);

}  // namespace folio
