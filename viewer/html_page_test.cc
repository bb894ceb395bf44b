// Tests of the preview page: escaping, the screens and objects it draws, and its shape.
#include "viewer/html_page.h"

#include <gtest/gtest.h>

#include "folio/vocabulary.h"
#include "tests/support/decoded_records.h"
#include "tests/support/html_check.h"
#include "tests/support/preview_page.h"

namespace folio {
namespace {

using testing::BuiltView;
using testing::FolioObject;

TEST(HtmlPage, Escaping) {
  struct Case {
    std::string text;
    std::string escaped;
    bool keepTabsAndLineFeeds = false;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img onerror=x>", "&quot;&gt;&lt;img onerror=x&gt;"},
      {"a&b 'q'", "a&amp;b &#39;q&#39;"},
      {std::string("\0\t\x1F\x7F", 4), "\xE2\x90\x80\xE2\x90\x89\xE2\x90\x9F\xE2\x90\xA1"},
      {"\x80\x81\x9F\xA0\xE9\xFF", "\xE2\x82\xAC\xEF\xBF\xBD\xC5\xB8\xC2\xA0\xC3\xA9\xC3\xBF"},
      {"\tX 1\n\r<", "\xE2\x90\x89X 1\xE2\x90\x8A\xE2\x90\x8D&lt;"},
      {"\tX 1\n\r<", "\tX 1\n\xE2\x90\x8D&lt;", true},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendEscaped(out, c.text, c.keepTabsAndLineFeeds);
    EXPECT_EQ(out, c.escaped) << c.text;
  }
}

FolioObject Hostile(int kind) {
  FolioObject object;
  object.record = DefaultObjectRecord();
  object.record.kind = static_cast<std::int16_t>(kind);
  object.record.bw = 40;
  const std::string caption = "\"><img onerror=alert(2)>";
  std::copy(caption.begin(), caption.end(), object.record.buttonText.begin());
  object.strings = {"<script>alert(1)</script>\r\"><img src=x onerror=alert(3)>"};
  return object;
}

TEST(HtmlPage, DataIsEscapedEverywhere) {
  FolioObject filled = Hostile(kKindGoto);
  filled.record.style = 1u << 6;  // FILLED
  const BuiltView built({Hostile(3), Hostile(kKindLabel), filled, Hostile(kKindTextResource)});
  const FolioView& view = built.view;
  const std::string html = testing::PreviewPage(view, "<title>");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  EXPECT_EQ(html.find("<img"), std::string::npos);
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(html.find(">&quot;&gt;&lt;img onerror=alert(2)&gt;</text>"), std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;title&gt;</h1>"), std::string::npos);
}

TEST(HtmlPage, ScreensAndObjects) {
  FolioObject rect;
  rect.record = DefaultObjectRecord();
  rect.record.kind = 9;
  rect.record.x = 5;
  rect.record.y = 20;
  rect.record.w = 150;
  rect.record.h = 40;
  rect.record.style = 1u << 5 | 1u << 6 | 1u << 7;  // ROUND_BORDER FILLED REGISTER (not a RECT style)
  rect.record.pages = 0x3;
  FolioObject button = Hostile(kKindGoto);
  button.record.bx = 170;
  const std::string html = testing::PreviewPage(BuiltView({rect, button}).view, "doc");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  for (const char* page : {"1", "2"}) {
    EXPECT_NE(html.find(std::string("<svg class=\"screen\" data-page=\"") + page + "\" viewBox=\"0 0 160 160\""),
              std::string::npos);
  }
  EXPECT_EQ(html.find("data-page=\"3\""), std::string::npos);
  EXPECT_NE(html.find("<g class=\"object\" data-label=\"ln0001\" data-kind=\"RECT\"><rect class=\"area filled\" "
                      "x=\"5\" y=\"20\" width=\"150\" height=\"40\" rx=\"4\"/></g>"),
            std::string::npos);
  EXPECT_NE(html.find("<p>Styles not drawn: REGISTER</p>"), std::string::npos);
  EXPECT_NE(html.find("<li class=\"problem\" data-label=\"ln0002\">ln0002: button (170,0,40,10) extends beyond the "
                      "160x160 screen</li>"),
            std::string::npos);
  EXPECT_NE(html.find("<pre>\tBX 170\n\tBY 0\n\tBW 40\n\tBH 10\n\tBTEXT "), std::string::npos);
}

}  // namespace
}  // namespace folio
