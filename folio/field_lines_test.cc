// Tests of the field lines: which fields of each kind are listed, and in what form.
#include "folio/field_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"

namespace folio {
namespace {

using fixture::Object;

constexpr char kDefaultPlace[] = "\tX 5\n\tY 15\n\tW 150\n\tH 130\n";

std::string FieldLines(const ObjectRecord& record) {
  std::string out;
  {
    ListingWriter writer(out);
    WriteFieldLines(record, LabelFormatFor(10), writer);
  }
  return out;
}

void SetCaption(ObjectRecord& record, const char* caption) {
  std::strncpy(record.buttonText.data(), caption, record.buttonText.size() - 1);
}

TEST(WriteFieldLines, WritesSupportedFieldsWhoseValuesAreToBeWritten) {
  struct Case {
    const char* name;
    ObjectRecord record;
    std::string expected;
  };
  std::vector<Case> cases;

  cases.push_back(
      {"defaults: always-written lines only", Object(kKindList), std::string(kDefaultPlace) + "\tDEFAULT 0\n"});

  ObjectRecord list = Object(kKindList);
  list.x = -5;
  list.y = -32768;
  list.font = 200;
  list.tabCount = 3;
  list.tabs[0] = 10, list.tabs[1] = 20, list.tabs[2] = 30;
  list.links = {3, -1, 5, -1, -1, -1, -1, -1};
  list.maxValue = -1;
  list.pages = 5;
  cases.push_back({"negatives, font, tabs, links with a gap, pages", list,
                   "\tX 0-5\n\tY 0-32768\n\tW 150\n\tH 130\n\tFONT 200\n\tTABS 10 20 30 \n"
                   "\tLINKS ln0004 ln0006 \n\tDEFAULT 0\n\tMAXVAL 0-1\n\tPAGES 1 3 \n"});

  ObjectRecord noLinks = Object(kKindList);
  noLinks.links[1] = 2;         // only the first entry decides
  noLinks.pages = 0;            // shown on no page
  noLinks.style = 0xF0000000u;  // bits without names
  cases.push_back({"first link negative, no pages, unnamed style bits", noLinks,
                   std::string(kDefaultPlace) + "\tDEFAULT 0\n\tPAGES \n"});

  ObjectRecord styled = Object(kKindList);
  styled.style = 0x0F9Fu;  // ten bits
  cases.push_back({"more than eight style bits", styled,
                   std::string(kDefaultPlace) +
                       "\tSTYLE INVERTED HORIZ_RULE VERT_RULE NO_BORDER BOLD_BORDER REGISTER ALIGN_RIGHT "
                       "ALIGN_CENTER \n\tSTYLE ALIGN_LEFT_START ALIGN_RIGHT_START \n\tDEFAULT 0\n"});

  ObjectRecord decimals = Object(kKindMath);
  decimals.cycleOrFormat = 0x83;
  cases.push_back({"DECIMALS", decimals, std::string(kDefaultPlace) + "\tDECIMALS 3\n"});
  ObjectRecord digits = Object(kKindMath);
  digits.cycleOrFormat = 0x45;
  cases.push_back({"DIGITS", digits, std::string(kDefaultPlace) + "\tDIGITS 5\n"});
  cases.push_back({"MATH without a format", Object(kKindMath), kDefaultPlace});
  // Both bits come only from a CYCLE line, which MATH does not support; the
  // listing cannot give that value back (compiling keeps the later line).
  ObjectRecord cycled = Object(kKindMath);
  cycled.cycleOrFormat = 1000;  // 0x3E8
  cases.push_back({"MATH with a CYCLE value", cycled, std::string(kDefaultPlace) + "\tDECIMALS 40\n\tDIGITS 40\n"});

  ObjectRecord image = Object(kKindImage);
  image.bx = 7;
  image.by = 8;
  cases.push_back(
      {"IMAGE: SX and SY are bx and by", image, std::string(kDefaultPlace) + "\tSX 7\n\tSY 8\n\tRECORD 0\n"});

  ObjectRecord popImage = Object(kKindPopImage);
  popImage.auxWords[0] = 3;
  popImage.auxWords[1] = 4;
  popImage.bx = 1;
  popImage.by = 2;
  popImage.buttonFont = 2;
  SetCaption(popImage, "Go");
  cases.push_back({"POPIMAGE: SX and SY of their own, BFONT after BTEXT", popImage,
                   std::string(kDefaultPlace) +
                       "\tBX 1\n\tBY 2\n\tBW 20\n\tBH 10\n\tSX 3\n\tSY 4\n\tBTEXT \"Go\"\n\tRECORD 0\n\tBFONT 2\n"});

  ObjectRecord window = Object(2);  // WINDOW
  window.cycleOrFormat = -1;
  window.delay = 20;
  cases.push_back({"CYCLE and DELAY", window, std::string(kDefaultPlace) + "\tCYCLE 0-1\n\tDELAY 20\n"});

  ObjectRecord password = Object(kKindPassword);
  password.style = 1u << 16;
  password.recordOrKey = 1234;
  cases.push_back({"PASSWORD: no KEY line", password, "\tSTYLE LOCKOUT \n"});

  ObjectRecord button = Object(kKindGoto);
  SetCaption(button, "Say \"hi\"\r");
  cases.push_back({"caption with quotes; a line end left out", button,
                   "\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n\tBTEXT \"Say \"hi\"\"\n"});

  ObjectRecord lineEnds = Object(kKindGoto);
  SetCaption(lineEnds, "\rGo\n to\x1a end\r\n");
  cases.push_back({"caption with CR, LF and Ctrl-Z: all left out", lineEnds,
                   "\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n\tBTEXT \"Go to end\"\n"});

  ObjectRecord full = Object(kKindGoto);
  full.buttonText.fill('A');  // no zero byte: all 32 characters
  cases.push_back({"caption filling the member", full,
                   "\tBX 0\n\tBY 0\n\tBW 20\n\tBH 10\n\tBTEXT \"" + std::string(32, 'A') + "\"\n"});

  cases.push_back({"text resource", Object(kKindTextResource), ""});
  cases.push_back({"unused kind", Object(24), ""});

  for (const Case& c : cases) EXPECT_EQ(FieldLines(c.record), c.expected) << c.name;
}

}  // namespace
}  // namespace folio
