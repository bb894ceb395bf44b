// Tests of the preview's model: pages, boxes, text layout with clipping, and the problems found.
#include "viewer/view_model.h"

#include <gtest/gtest.h>

#include "folio/pair_codec.h"
#include "folio/vocabulary.h"
#include "tests/support/decoded_records.h"
#include "tests/support/fixture_database.h"

namespace folio {
namespace {

using testing::BuiltView;
using testing::FolioObject;

// Kinds by number, picked for what the tests expect of each: a plain area, an area with a button
// of its own, a text at a point, a kind with no place on the screen, and an area with text and
// LINKS.
constexpr int kRect = 9;
constexpr int kPopWindow = 3;
constexpr int kGraffiti = 17;
constexpr int kYear = 33;
constexpr int kWindow = 2;

using Records = std::vector<std::optional<FolioObject>>;

// Starts from the default record, so a test sets only the fields it is about. The defaults matter:
// the page test expects a window whose pages were never set to appear on page 1 and on no other.
FolioObject Make(int kind, std::vector<std::string> strings = {}) {
  FolioObject object;
  object.record = DefaultObjectRecord();
  object.record.kind = static_cast<std::int16_t>(kind);
  object.strings = std::move(strings);
  return object;
}

// Sets the button fields only; X, Y, W and H keep their defaults. In pages, bit k stands for page
// k + 1, so the default 1 is page 1 and 0x3 is pages 1 and 2.
FolioObject Button(int kind, int x, int y, int w, int h, std::uint32_t pages = 1) {
  FolioObject object = Make(kind);
  object.record.bx = static_cast<std::int16_t>(x);
  object.record.by = static_cast<std::int16_t>(y);
  object.record.bw = static_cast<std::int16_t>(w);
  object.record.bh = static_cast<std::int16_t>(h);
  object.record.pages = pages;
  return object;
}

FolioObject Area(int kind, int x, int y, int w, int h, std::vector<std::string> strings = {}) {
  FolioObject object = Make(kind, std::move(strings));
  object.record.x = static_cast<std::int16_t>(x);
  object.record.y = static_cast<std::int16_t>(y);
  object.record.w = static_cast<std::int16_t>(w);
  object.record.h = static_cast<std::int16_t>(h);
  return object;
}

// The indices count into view.objects, not into the records. The two differ as soon as a record is
// not an object, so expectations compare labels, which carry the record number plus one: record 3
// is ln0004.
std::vector<std::string> Labels(const FolioView& view, const std::vector<std::size_t>& indices) {
  std::vector<std::string> labels;
  for (std::size_t i : indices) labels.push_back(view.objects[i].label);
  return labels;
}

TEST(ViewModel, PagesShowPlacedObjectsInRecordOrder) {
  FolioObject onTwoAndThree = Area(kRect, 0, 0, 10, 10);
  onTwoAndThree.record.pages = 0x6;
  FolioObject onNoPage = Area(kRect, 0, 0, 10, 10);
  onNoPage.record.pages = 0;
  FolioObject onThirtyTwo = Make(kGraffiti);
  onThirtyTwo.record.pages = 0x80000000u;
  const Records records = {Make(kKindTextResource, {"shared"}),
                           onTwoAndThree,
                           std::nullopt,
                           Area(kWindow, 0, 0, 10, 10),
                           Make(kYear),
                           onNoPage,
                           Make(kKindTextObject),
                           onThirtyTwo};
  const BuiltView built(records);
  const FolioView& view = built.view;

  ASSERT_EQ(view.pages.size(), 4u);
  EXPECT_EQ(view.pages[0].number, 1);
  EXPECT_EQ(Labels(view, view.pages[0].objects), std::vector<std::string>{"ln0004"});
  EXPECT_EQ(view.pages[1].number, 2);
  EXPECT_EQ(Labels(view, view.pages[1].objects), std::vector<std::string>{"ln0002"});
  EXPECT_EQ(view.pages[2].number, 3);
  EXPECT_EQ(Labels(view, view.pages[2].objects), std::vector<std::string>{"ln0002"});
  EXPECT_EQ(view.pages[3].number, 32);
  EXPECT_EQ(Labels(view, view.pages[3].objects), std::vector<std::string>{"ln0008"});
  EXPECT_EQ(Labels(view, view.unplaced), (std::vector<std::string>{"ln0001", "ln0005", "ln0006", "ln0007"}));
  EXPECT_EQ(view.objectOfRecord[2], -1);
  EXPECT_EQ(view.problems, (std::vector<Problem>{{"ln0006", "on no page"}}));
}

TEST(ViewModel, BoxesFollowTheFieldsOfTheKind) {
  FolioObject popup = Area(kPopWindow, 1, 2, 3, 4);
  popup.record.bx = 5;
  popup.record.by = 6;
  popup.record.bw = 7;
  popup.record.bh = 8;
  FolioObject label = Make(kKindLabel, {"Hi"});
  label.record.x = 30;
  label.record.y = 40;
  const BuiltView built({popup, Button(kKindGoto, 9, 10, 11, 12), label, Area(kRect, 1, 1, 1, 1)});
  const FolioView& view = built.view;
  ASSERT_EQ(view.objects.size(), 4u);
  EXPECT_EQ(view.objects[0].area, (Box{1, 2, 3, 4}));
  EXPECT_EQ(view.objects[0].button, (Box{5, 6, 7, 8}));
  EXPECT_FALSE(view.objects[1].area);
  EXPECT_EQ(view.objects[1].button, (Box{9, 10, 11, 12}));
  EXPECT_TRUE(view.objects[2].atPoint);
  EXPECT_FALSE(view.objects[2].area || view.objects[2].button);
  const std::vector<TextLine> text = TextOf(view, view.objects[2]);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0].runs[0].x, 30);
  EXPECT_FALSE(view.objects[3].button);
}

TEST(ViewModel, Problems) {
  struct Case {
    const char* what;
    Records records;
    std::vector<Problem> problems;
  };
  FolioObject linking = Area(kRect, 0, 0, 10, 10);
  linking.record.kind = kWindow;
  linking.record.links = {1, 2, 7, -1, 3, -1, -1, -1};
  FolioObject unlisted = linking;
  unlisted.record.links[0] = -1;  // a first "no link" lists no link at all
  // Links reach records past 32,767, whose numbers read as negative words.
  FolioObject far = linking;
  far.record.links = {static_cast<std::int16_t>(40000), -1, static_cast<std::int16_t>(65534), -1, -1, -1, -1, -1};
  // A column of 70 buttons, of which only the last two overlap: the sweep
  // keeps a page's buttons 64 to a word.
  Records column;
  for (int k = 0; k < 70; ++k) column.emplace_back(Button(kKindGoto, k % 2, 2 * k, 10, k == 68 ? 3 : 2));
  const Case cases[] = {
      {"inside the screen", {Area(kRect, 0, 0, 160, 160), Button(kKindGoto, 150, 150, 10, 10)}, {}},
      {"beyond the screen",
       {Area(kRect, -1, 0, 10, 10), Area(kRect, 5, 100, 10, 61), Button(kKindGoto, 151, 0, 10, 10)},
       {{"ln0001", "area (-1,0,10,10) extends beyond the 160x160 screen"},
        {"ln0002", "area (5,100,10,61) extends beyond the 160x160 screen"},
        {"ln0003", "button (151,0,10,10) extends beyond the 160x160 screen"}}},
      {"no size",
       {Area(kRect, 0, 0, 0, 10), Button(kKindGoto, 0, 0, 10, -3)},
       {{"ln0001", "area (0,0,0,10) has no size"}, {"ln0002", "button (0,0,10,-3) has no size"}}},
      {"overlapping buttons",
       {Button(kKindGoto, 0, 0, 20, 10), Button(kKindGoto, 20, 0, 20, 10), Button(kKindGoto, 10, 9, 20, 10),
        Button(kKindGoto, 100, 100, 10, 10, 0x3), Button(kKindGoto, 105, 105, 10, 10, 0x2)},
       {{"ln0001", "button overlaps the button of ln0003 on page 1"},
        {"ln0002", "button overlaps the button of ln0003 on page 1"},
        {"ln0003", "button overlaps the button of ln0001 on page 1"},
        {"ln0004", "button overlaps the button of ln0005 on page 2"},
        {"ln0005", "button overlaps the button of ln0004 on page 2"}}},
      {"overlapping buttons past the 64th",
       column,
       {{"ln0069", "button overlaps the button of ln0070 on page 1"},
        {"ln0070", "button overlaps the button of ln0069 on page 1"}}},
      {"links",
       {linking, Make(kKindTextResource, {"t"}), std::nullopt, Make(kYear)},
       {{"ln0001", "link to ln0003, which is not an object"}, {"ln0001", "link to ln0008, which is not an object"}}},
      {"no links listed", {unlisted, std::nullopt}, {}},
      {"links past record 32,767",
       {far},
       {{"ln0001", "link to ln40001, which is not an object"}, {"ln0001", "link to ln65535, which is not an object"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltView(c.records).view.problems, c.problems) << c.what;
}

// Brackets mark the pieces flagged as references, so a label standing for a reference can be told
// from the same characters in plain text.
std::vector<std::string> Shown(const TextRun& run) {
  std::vector<std::string> pieces;
  for (const TextPiece& piece : run.pieces) pieces.push_back(piece.reference ? "[" + piece.text + "]" : piece.text);
  return pieces;
}

TEST(ViewModel, TextLinesTabsReferencesAndClipping) {
  FolioObject list = Area(kKindList, 10, 20, 100, 30, {"a\tb\tc\rsee @00001@ and @99999@ #00001#\r\r4th line"});
  list.record.tabs[0] = 5;
  list.record.tabs[1] = 40;
  list.record.tabCount = 2;
  const Records records = {list, Make(kKindTextResource, {"shared text"}), Area(kWindow, 0, 0, 100, 100, {"!@1"}),
                           Area(kWindow, 0, 0, 100, 100, {"!@4"}), std::nullopt};
  const BuiltView built(records);
  const FolioView& view = built.view;

  const std::vector<TextLine> text = TextOf(view, view.objects[0]);
  ASSERT_EQ(text.size(), 3u);  // the fourth line starts below the area's 30 units
  EXPECT_EQ(text[0].baseline, 20 + 1 + 11 - 3);
  EXPECT_EQ(text[1].baseline, text[0].baseline + 11);
  ASSERT_EQ(text[0].runs.size(), 3u);
  EXPECT_EQ(text[0].runs[0].x, 15);  // the first column at tab position 0
  EXPECT_EQ(text[0].runs[1].x, 50);
  EXPECT_EQ(text[0].runs[2].x, 50 + 2 * 5);  // past the positions: after the run before, in average widths
  ASSERT_EQ(text[1].runs.size(), 1u);
  EXPECT_EQ(Shown(text[1].runs[0]), (std::vector<std::string>{"see ", "[ln0002]", " and @99999@ ", "[ln0002]"}));
  EXPECT_TRUE(text[2].runs.empty());

  const std::vector<TextLine> resource = TextOf(view, view.objects[2]);
  ASSERT_EQ(resource.size(), 1u);
  EXPECT_EQ(Shown(resource[0].runs[0]), std::vector<std::string>{"shared text"});
  EXPECT_EQ(Shown(TextOf(view, view.objects[3]).at(0).runs.at(0)),
            std::vector<std::string>{"@ln0005"});  // no text to show
}

TEST(ViewModel, OnlyWhatTheScreenCanShowIsLaidOut) {
  // Rows wholly above the screen and runs that start past the area's right edge are left out.
  const BuiltView built(
      {Area(kWindow, 0, -30, 60, 60, {"1\r2\r3\r4\r5\r6"}), Area(kWindow, 0, 0, 30, 20, {"ab\tcd\tef\tgh"})});
  const FolioView& view = built.view;
  const std::vector<TextLine> rows = TextOf(view, view.objects[0]);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].baseline, -30 + 1 + 2 * 11 + 8);
  EXPECT_EQ(Shown(rows[0].runs.at(0)), std::vector<std::string>{"3"});
  EXPECT_EQ(Shown(rows[3].runs.at(0)), std::vector<std::string>{"6"});
  const std::vector<TextLine> runs = TextOf(view, view.objects[1]);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].runs.size(), 2u);
  EXPECT_EQ(runs[0].runs[1].x, 2 + 3 * 5);
}

TEST(ViewModel, AlignmentAndFonts) {
  struct Case {
    std::uint32_t style;
    int font;
    std::vector<std::pair<int, Anchor>> runs;
    int baseline;
  };
  const Case cases[] = {
      {0, 0, {{2, Anchor::kStart}, {50, Anchor::kStart}}, 9},
      {1u << 8, 0, {{50, Anchor::kEnd}, {98, Anchor::kEnd}}, 9},                  // ALIGN_RIGHT
      {1u << 9, 1, {{26, Anchor::kMiddle}, {74, Anchor::kMiddle}}, 9},            // ALIGN_CENTER
      {1u << 12 | 1u << 14, 2, {{26, Anchor::kMiddle}, {98, Anchor::kEnd}}, 12},  // ALIGN_CENTER_START, ALIGN_RIGHT_END
  };
  for (const Case& c : cases) {
    FolioObject list = Area(kKindList, 0, 0, 100, 100, {"left\tright"});
    list.record.style = c.style;
    list.record.font = static_cast<std::uint8_t>(c.font);
    list.record.tabs[0] = 0;
    list.record.tabs[1] = 50;
    list.record.tabCount = 2;
    const BuiltView built({list});
    const FolioView& view = built.view;
    const std::vector<TextLine> text = TextOf(view, view.objects[0]);
    const TextLine& line = text.at(0);
    EXPECT_EQ(line.baseline, c.baseline) << c.style;
    ASSERT_EQ(line.runs.size(), c.runs.size()) << c.style;
    for (std::size_t k = 0; k < c.runs.size(); ++k) {
      EXPECT_EQ(line.runs[k].x, c.runs[k].first) << c.style << " run " << k;
      EXPECT_EQ(line.runs[k].anchor, c.runs[k].second) << c.style << " run " << k;
    }
  }
}

// Of each object the view keeps its first string, cut to kMaxObjectText
// bytes and to the budget left, record by record through one reused view; a
// compressed record's text outlives the view it was decoded in, and the
// decoding of the next compressed record.
TEST(ViewModel, RecordsKeepTheirFirstStringWithinTheLimitAndTheBudget) {
  const PairTable table = fixture::SomePairTable();
  const std::string image = fixture::Image({
      CtabRecord(table),
      fixture::TresBytes({"shared text", "more"}),
      fixture::Compressed(fixture::ObjectBytes(fixture::Object(kWindow), {"packed text"}), table),
      fixture::Compressed(fixture::ObjectBytes(fixture::Object(kWindow), {"xy"}), table),  // decoded over it
      fixture::ObjectBytes(fixture::Object(kWindow), {std::string(kMaxObjectText + 5, 'x'), "second"}),
      fixture::BytesOf("not a record"),
      fixture::ObjectBytes(fixture::Object(kWindow)),
      fixture::ObjectBytes(fixture::Object(kWindow), {"past the budget"}),
      fixture::TresBytes({"another"}),
  });
  const FolioRecords records = OpenFolioRecords(fixture::AsBytes(image));
  ASSERT_EQ(records.recordCount, 9u);
  // The budget runs out within the long text: 24 bytes go to the three before it.
  std::size_t budget = kMaxObjectText + 20;
  ViewBuilder builder(records.recordCount);
  RecordView view;
  for (std::size_t n = 0; n < records.recordCount; ++n) {
    ReadFolioRecord(records, n, view);
    builder.Add(view, budget);
  }
  view = RecordView();
  const FolioView shown = builder.Finish();
  EXPECT_EQ(budget, 0u);

  struct Kept {
    bool object;
    std::optional<std::string> text;
  };
  const Kept expected[] = {
      {false, std::nullopt},
      {true, "shared text"},
      {true, "packed text"},
      {true, "xy"},
      {true, std::string(kMaxObjectText - 4, 'x')},
      {false, std::nullopt},
      {true, std::nullopt},  // no string at all
      {true, ""},
      {true, ""},
  };
  ASSERT_EQ(shown.records.size(), std::size(expected));
  for (std::size_t n = 0; n < shown.records.size(); ++n) {
    EXPECT_EQ(shown.records[n].object, expected[n].object) << n;
    EXPECT_EQ(shown.records[n].text, expected[n].text) << n;
  }
  ASSERT_EQ(shown.objects.size(), 7u);
  for (std::size_t i = 0; i < shown.objects.size(); ++i) {
    EXPECT_EQ(shown.objects[i].compressed, i == 1 || i == 2) << i;
  }
}

}  // namespace
}  // namespace folio
