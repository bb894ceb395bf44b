// Tests of the record section layouts and their decoding.
#include "folio/object_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "folio/vocabulary.h"

namespace folio {
namespace {

// Sets linkCount and tabCount the way record emission does.
ObjectRecord Finished(ObjectRecord r) {
  // LeadingLinks stops at the first -1, so default links give a linkCount of 0. WriteHeaderSection
  // takes both counts as it finds them, so a record goes through here after its last change to
  // links or tabs.
  r.linkCount = LeadingLinks(r.links);
  // Tabs default to 0, which is not negative, so a record whose tabs were left alone counts all
  // 64.
  r.tabCount = LeadingTabs(r.tabs);
  return r;
}

// Takes at most kMaxTabs positions, since the loop stores them without a bounds check.
ObjectRecord WithTabs(int kind, std::initializer_list<int> positions) {
  ObjectRecord r = DefaultObjectRecord();
  r.kind = static_cast<std::int16_t>(kind);
  // Marks the positions after the given ones as unset. Left at 0 they would count too, and three
  // positions would give a tabCount of 64 instead of 3.
  r.tabs.fill(-1);
  int i = 0;
  for (int p : positions) r.tabs[i++] = static_cast<std::int16_t>(p);
  return Finished(r);
}

std::vector<std::int16_t> Words(const Bytes& b, std::size_t at, int count) {
  std::vector<std::int16_t> words;
  ByteReader in{b};
  in.Seek(at);
  for (int i = 0; i < count; ++i) words.push_back(GetBE16(in));
  return words;
}

std::uint32_t LengthField(const Bytes& b) {
  ByteReader in{b};
  in.Seek(4);
  return GetBE32(in);
}

// The eight tab or aux words start at byte 44 of the section.
constexpr std::size_t kHead = 8 + 36;  // tag, length, then payload offset 36
// Byte 118 is where the full tab list starts when there are more than eight; it repeats the first
// eight.
constexpr std::size_t kTail = 8 + 110;

TEST(ObjectRecord, ListWithoutTabsCarriesSixtyFourZeroTabs) {
  ObjectRecord r = DefaultObjectRecord();
  r.kind = kKindList;
  r = Finished(r);
  EXPECT_EQ(r.tabCount, 64);
  Bytes out;
  WriteHeaderSection(out, r);
  // 122 + 2 * 64 = 250 bytes of payload, and 8 more for tag and length make 258.
  EXPECT_EQ(LengthField(out), 250u);
  ASSERT_EQ(out.size(), 258u);
  EXPECT_EQ(Words(out, kHead, 8), std::vector<std::int16_t>(8, 0));
  EXPECT_EQ(Words(out, kTail, 64), std::vector<std::int16_t>(64, 0));
}

TEST(ObjectRecord, TabHeadAndTailRules) {
  struct Case {
    const char* name;
    ObjectRecord record;
    std::uint32_t length;
    std::vector<std::int16_t> head;
  };
  ObjectRecord popimage = DefaultObjectRecord();
  popimage.kind = kKindPopImage;
  popimage.auxWords[0] = 3;
  popimage.auxWords[1] = 4;
  // Copied before the tabs are touched, so both records hold aux words 3 and 4 and differ just in
  // their tabs.
  ObjectRecord popimageTabs = popimage;
  popimage = Finished(popimage);
  popimageTabs.tabs.fill(-1);
  popimageTabs.tabs[0] = 7;
  popimageTabs = Finished(popimageTabs);
  // Each head word is a position less the one before it, starting from 0, and the unset -1 takes
  // part: 10, 20, 30, -1 gives 10, 10, 10, -31, then zeros. POPIMAGE keeps its aux words while its
  // tabs are the 64 defaults, yet still pays for 64 in the length; with one tab at 7 the head
  // becomes 7, -8.
  Case cases[] = {
      {"LIST TABS 10 20 30", WithTabs(kKindList, {10, 20, 30}), 122, {10, 10, 10, -31, 0, 0, 0, 0}},
      {"TABLE ten tabs", WithTabs(kKindTable, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50}), 142, {5, 5, 5, 5, 5, 5, 5, 5}},
      {"POPIMAGE without TABS", popimage, 250, {3, 4, -1, -1, -1, -1, -1, -1}},
      {"POPIMAGE with TABS 7", popimageTabs, 122, {7, -8, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    WriteHeaderSection(out, c.record);
    EXPECT_EQ(LengthField(out), c.length);
    EXPECT_EQ(out.size(), 8 + c.length);
    EXPECT_EQ(Words(out, kHead, 8), c.head);
  }
  // Index 1 is the ten-tab TABLE case, so the order of the cases matters here. Positions 5 to 50
  // in steps of 5 give ten deltas of 5.
  Bytes table;
  WriteHeaderSection(table, cases[1].record);
  EXPECT_EQ(Words(table, kTail, 10), std::vector<std::int16_t>(10, 5));
}

TEST(ObjectRecord, TextResourceAndTextSections) {
  ObjectRecord r = DefaultObjectRecord();
  r.kind = kKindTextResource;
  Bytes out;
  WriteHeaderSection(out, r);
  // "Hi" and its NUL take 3 bytes, so a pad byte follows and the TDAT length, 4, counts it.
  WriteTextSections(out, {"Hi"});
  const Bytes expected = {'T', 'R', 'E', 'S', 0, 0,   0,   4,   6,   0, 0, 12, 'T', 'O', 'F', 'F', 0,
                          0,   0,   2,   0,   0, 'T', 'D', 'A', 'T', 0, 0, 0,  4,   'H', 'i', 0,   0};
  EXPECT_EQ(out, expected);

  Bytes two;
  // The second offset is 3, past "ab" and its NUL; 5 bytes of text are padded to 6.
  WriteTextSections(two, {"ab", "c"});
  const Bytes expectedTwo = {'T', 'O', 'F', 'F', 0, 0, 0, 4,   0,   0, 0,   3, 'T',
                             'D', 'A', 'T', 0,   0, 0, 6, 'a', 'b', 0, 'c', 0, 0};
  EXPECT_EQ(two, expectedTwo);

  Bytes none;
  WriteTextSections(none, {});
  const Bytes expectedNone = {'T', 'O', 'F', 'F', 0, 0, 0, 0, 'T', 'D', 'A', 'T', 0, 0, 0, 0};
  EXPECT_EQ(none, expectedNone);
}

TEST(ObjectRecord, VersionByteComesFromTheFormatVersion) {
  ObjectRecord r = DefaultObjectRecord(7);
  r.kind = kKindLabel;
  Bytes out;
  WriteHeaderSection(out, Finished(r));
  // Byte 8 is the first of the payload, after the tag and the length.
  EXPECT_EQ(out[8], 7);
  EXPECT_EQ(DefaultObjectRecord().version, 6);
}

TEST(ObjectRecord, ReadObjectHeaderGivesBackWhatWasWritten) {
  // Equal positions in a row are zero deltas, which are read four at a time.
  for (std::initializer_list<int> tabs : {std::initializer_list<int>{3, 9, 12, 40, 41, 42, 43, 44, 45, 46, 47, 48},
                                          std::initializer_list<int>{3, 3, 3, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9, 12}}) {
    ObjectRecord r = WithTabs(kKindTable, tabs);
    r.x = -5;
    r.font = 200;
    r.links[0] = 4;
    r.links[1] = 9;
    r.style = 0x00840001;
    r.pages = 5;
    r.textCount = 2;
    r.idFlag = 0;
    // Eight characters take in the closing NUL.
    std::copy_n("Caption", 8, r.buttonText.begin());
    r = Finished(r);
    Bytes out;
    WriteHeaderSection(out, r);
    // Puts data behind the header, so the position check below shows that the reader stops at the
    // section's end and not at the end of the data.
    WriteTextSections(out, {"a", "b"});
    ByteReader in{out};
    in.Seek(4);
    ObjectRecord back = ReadObjectHeader(in);
    // Twelve tabs give 8 + 146 = 154, fourteen give 8 + 150 = 158.
    EXPECT_EQ(in.pos, 8 + IhdrLength(r.tabCount));
    // Must come before the tabs are overwritten below, as it is the one check of the positions
    // read.
    EXPECT_TRUE(std::equal(r.tabs.begin(), r.tabs.begin() + r.tabCount, back.tabs.begin()));
    back.tabs = r.tabs;  // beyond the count the positions are not carried
    EXPECT_EQ(back, r);
  }
}

// A header cut short reads every missing byte as 0xFF, whether the cut falls
// in the fields, the tab words or the caption, which are read several at a time.
TEST(ObjectRecord, HeaderCutShortReadsAsIfPaddedWithFF) {
  ObjectRecord r = WithTabs(kKindTable, {3, 9, 12, 40, 41, 42, 43, 44, 45, 46, 47, 48});
  std::copy_n("Caption", 8, r.buttonText.begin());
  Bytes whole;
  WriteHeaderSection(whole, Finished(r));
  // Starts at 4, where the tag ends and the reader begins, so the first passes cut into the length
  // itself; the last pass cuts nothing.
  for (std::size_t cut = 4; cut <= whole.size(); ++cut) {
    Bytes shortened(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    Bytes padded = shortened;
    padded.resize(whole.size(), 0xFF);
    ByteReader a{shortened};
    ByteReader b{padded};
    a.Seek(4);
    b.Seek(4);
    EXPECT_EQ(ReadObjectHeader(a), ReadObjectHeader(b)) << "cut after " << cut << " bytes";
  }
}

TEST(ObjectRecord, OldVersionsCarryNoTrailerForTheReader) {
  ObjectRecord r = DefaultObjectRecord(3);
  r.kind = kKindLabel;
  r.pages = 6;
  r = Finished(r);
  Bytes out;
  WriteHeaderSection(out, r);
  EXPECT_EQ(LengthField(out), 250u);  // the compiler writes the trailer whatever the version
  ByteReader in{out};
  in.Seek(4);
  ObjectRecord back = ReadObjectHeader(in);
  // The 6 is in the bytes, but version 3 is not above 4, so pages keeps its default.
  EXPECT_EQ(back.pages, 1u);
  EXPECT_EQ(in.pos, out.size());  // the section length still finds what follows
}

TEST(ObjectRecord, TrimTabsDropsOnlyTrailingZeroPositions) {
  struct Case {
    std::vector<std::int16_t> positions;
    std::int16_t count;
    std::int16_t trimmed;
  };
  const Case cases[] = {
      {{10, 30, 30, 30, 30, 30, 30, 30}, 8, 8},
      {{5, 0}, 2, 1},
      {{0, 0, 0}, 3, 0},
      {{}, 64, 0},  // an object without a TABS line
      {{0, 7}, 2, 2},
      // Zeros are dropped several at a time: the last position that is not 0
      // stands at each place of a group of four.
      {{0, 0, 0, 0, 0, 9}, 64, 6},
      {{0, 0, 0, 9}, 64, 4},
      {{0, 0, 9}, 9, 3},
      {{0, 0, 0, 0, 9}, 7, 5},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, 8},
      {{0, 0, 0, 0, 0, 0, 0}, 7, 0},
  };
  for (const Case& c : cases) {
    ObjectRecord record = DefaultObjectRecord();
    record.kind = kKindList;
    // Positions past the list stay 0, so a count may exceed it: 9 counted over 0, 0, 9 drops six
    // zeros and leaves 3.
    std::copy(c.positions.begin(), c.positions.end(), record.tabs.begin());
    record.tabCount = c.count;
    TrimTabs(record);
    EXPECT_EQ(record.tabCount, c.trimmed) << c.positions.size() << " positions, " << c.count << " counted";
  }
  ObjectRecord last = DefaultObjectRecord();
  // A nonzero last position keeps the trimming from going below 64, so the result shows the cut
  // from 100 alone.
  last.tabs[kMaxTabs - 1] = 3;
  last.tabCount = 100;  // a damaged count is cut to the 64 positions
  TrimTabs(last);
  EXPECT_EQ(last.tabCount, kMaxTabs);
}

TEST(ObjectRecord, LeadingLinksAndTabsStopAtTheFirstUnsetOne) {
  ObjectRecord r = DefaultObjectRecord();
  EXPECT_EQ(LeadingLinks(r.links), 0);
  r.links = {4, 0, -2, -1, 5, -1, -1, -1};  // -2 is record 65,534; -1 is no link
  EXPECT_EQ(LeadingLinks(r.links), 3);
  // With no -1 to stop at, the count has to end at the array's size.
  r.links.fill(7);
  EXPECT_EQ(LeadingLinks(r.links), kMaxLinks);

  r.tabs.fill(-1);
  EXPECT_EQ(LeadingTabs(r.tabs), 0);
  // Position 0 counts as set; the -1 still at index 2 ends the count.
  r.tabs[0] = 0;
  r.tabs[1] = 12;
  r.tabs[3] = 40;  // after the first unset position: not counted
  EXPECT_EQ(LeadingTabs(r.tabs), 2);
  r.tabs.fill(3);
  EXPECT_EQ(LeadingTabs(r.tabs), kMaxTabs);
}

}  // namespace
}  // namespace folio
