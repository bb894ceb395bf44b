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
  // The control-byte case gives its length of 4 because a plain literal would end at its leading
  // NUL. The last two cases share one text and differ only in the flag: tab and line feed then
  // stay raw, while the carriage return still becomes its picture.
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

// Builds an object whose caption and first string both try to close an attribute and open a tag.
// The alert numbers tell the sources apart in the page: 1 and 3 come from the string, 2 from the
// caption.
FolioObject Hostile(int kind) {
  FolioObject object;
  object.record = DefaultObjectRecord();
  object.record.kind = static_cast<std::int16_t>(kind);
  object.record.bw = 40;
  const std::string caption = "\"><img onerror=alert(2)>";
  // The copy has no bounds check, so the caption must fit in buttonText; the view reads it up to
  // the first NUL.
  std::copy(caption.begin(), caption.end(), object.record.buttonText.begin());
  // The carriage return makes layout split this into two lines, so each payload starts a line of
  // its own.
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

TEST(HtmlPage, PopupAreasLieClosedOverTheirPage) {
  FolioObject popup;
  popup.record = DefaultObjectRecord();
  popup.record.kind = static_cast<std::int16_t>(FindKind("POPWINDOW"));
  popup.record.x = 10;
  popup.record.y = 30;
  popup.record.w = 140;
  popup.record.h = 80;
  popup.record.bx = 5;
  popup.record.by = 130;
  popup.record.bw = 40;
  popup.record.bh = 12;
  popup.strings = {"Dear reader"};
  FolioObject later;
  later.record = DefaultObjectRecord();
  later.record.kind = static_cast<std::int16_t>(FindKind("RECT"));
  later.record.x = 20;
  later.record.y = 40;
  later.record.w = 10;
  later.record.h = 10;
  const std::string html = RenderHtml(BuiltView({popup, later}).view, "doc");
  EXPECT_EQ(CheckPreviewHtml(html), std::nullopt);
  // The object holds its button only; its area follows every other object of the page.
  EXPECT_NE(html.find("<g class=\"object\" data-label=\"ln0001\" data-kind=\"POPWINDOW\"><rect class=\"button\" "
                      "x=\"5\" y=\"130\" width=\"40\" height=\"12\" rx=\"3\"/></g>\n"),
            std::string::npos);
  const std::size_t layer = html.find(
      "<g class=\"popup-area\" data-label=\"ln0001\" data-kind=\"POPWINDOW\"><rect "
      "class=\"area popup\" x=\"10\" y=\"30\" width=\"140\" height=\"80\"/>");
  ASSERT_NE(layer, std::string::npos);
  EXPECT_GT(layer, html.find("data-label=\"ln0002\" data-kind=\"RECT\""));
  EXPECT_NE(html.find(">Dear reader</text>", layer), std::string::npos);
  // Closed without any script.
  EXPECT_NE(html.find(".popup-area { display: none; }"), std::string::npos);
}

TEST(HtmlPage, DetailsShowTheTextAndTheEditorLink) {
  FolioObject label;
  label.record = DefaultObjectRecord();
  label.record.kind = kKindLabel;
  label.strings = {"Say \"hi\"\tthere"};
  FolioObject jump = Hostile(kKindGoto);
  jump.strings = {"Other Doc"};
  BuiltView built({label, jump});
  const FolioView& view = built.view;
  const std::string plain = RenderHtml(view, "doc");
  EXPECT_NE(plain.find("<pre class=\"text\">TEXT \"Say &quot;hi&quot;\tthere\"</pre>"), std::string::npos);
  EXPECT_NE(plain.find("<pre class=\"text\">TARGET \"Other Doc\"</pre>"), std::string::npos);
  EXPECT_EQ(plain.find("class=\"editor\""), std::string::npos);
  PageOptions options;
  options.editorUrl = "vscode://file/{file}:{line}";
  EXPECT_EQ(RenderHtml(view, "doc", options), plain) << "no source file, no link";
  options.sourceFile = "/src/my doc.txt";
  const std::string linked = RenderHtml(view, "doc", options);
  EXPECT_EQ(CheckPreviewHtml(linked), std::nullopt);
  EXPECT_NE(linked.find("<p><a class=\"editor\" href=\"vscode://file//src/my%20doc.txt:1\">open in editor</a></p>"),
            std::string::npos);
  // An object whose source line is known opens there.
  built.view.objects[0].where = "/src/my doc.txt:12";
  EXPECT_NE(RenderHtml(view, "doc", options)
                .find("<p><a class=\"editor\" href=\"vscode://file//src/my%20doc.txt:12\">open in editor</a></p>"),
            std::string::npos);
}

TEST(HtmlPage, EditorUrls) {
  struct Case {
    std::string urlTemplate, file;
    int line;
    std::string url;
  };
  const Case cases[] = {
      {"vscode://file/{file}:{line}", "/home/a/tour.txt", 12, "vscode://file//home/a/tour.txt:12"},
      {"editor://open?path={file}&line={line}&again={line}", "/a b/\"x\".txt", 3,
       "editor://open?path=/a%20b/%22x%22.txt&line=3&again=3"},
      {"subl://{file}", "/\xC3\xA9t\xC3\xA9#1.txt", 1, "subl:///%C3%A9t%C3%A9%231.txt"},
      {"no fields {lines}", "/x", 1, "no fields {lines}"},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorUrl(c.urlTemplate, c.file, c.line), c.url) << c.urlTemplate;
}

TEST(HtmlPage, ALivePageNamesItsStateAndShowsTheMessages) {
  const BuiltView built({Hostile(kKindLabel)});
  const FolioView& view = built.view;
  PageOptions options;
  options.liveVersion = 7;
  const std::string quiet = RenderHtml(view, "doc", options);
  EXPECT_EQ(CheckPreviewHtml(quiet), std::nullopt);
  EXPECT_NE(quiet.find("<body data-live=\"7\">"), std::string::npos);
  EXPECT_NE(quiet.find("<section id=\"messages\" class=\"messages warned\"></section>"), std::string::npos);
  options.messages = {"doc.txt:4: error: unknown operand <abc>\n"};
  options.failure = "Error: doc.txt does not compile (1 error); the pages show the last drawing that did.";
  const std::string failed = RenderHtml(view, "doc", options);
  EXPECT_EQ(CheckPreviewHtml(failed), std::nullopt);
  EXPECT_NE(failed.find("<section id=\"messages\" class=\"messages\"><p>Error: doc.txt does not compile (1 error); "
                        "the pages show the last drawing that did.</p><pre>doc.txt:4: error: unknown operand "
                        "&lt;abc&gt;\n</pre></section>"),
            std::string::npos);
  const std::string still = RenderHtml(view, "doc");
  EXPECT_NE(still.find("<body>"), std::string::npos);
  EXPECT_EQ(still.find("id=\"messages\""), std::string::npos);
}

// The server writes the page in pieces at once: put together, with their
// parts moved on by what comes before them, they are the page whole.
TEST(HtmlPage, ThePiecesPutTogetherAreThePage) {
  std::vector<std::optional<FolioObject>> records;
  for (int k = 0; k < 700; ++k) {
    FolioObject object = Hostile(k % 3 == 0 ? kKindLabel : kKindGoto);
    object.record.pages = k % 5 == 0 ? 0x7u : 1u << (k % 4);  // some on three pages, the rest on one of four
    object.record.x = static_cast<std::int16_t>(k % 150);
    records.push_back(object);
  }
  const BuiltView built(records);
  const FolioView& view = built.view;
  ASSERT_EQ(view.pages.size(), 4u);
  PageOptions options;
  options.liveVersion = 3;
  std::vector<PagePart> wholeParts;
  options.parts = &wholeParts;
  const std::string whole = RenderHtml(view, "doc", options);
  for (std::size_t cuts : {1u, 2u, 3u, 4u, 9u}) {
    std::string joined;
    std::vector<PagePart> joinedParts;
    for (const PagePiece& piece : PiecesOf(view, cuts)) {
      std::vector<PagePart> parts;
      options.parts = &parts;
      const std::string bytes = RenderPagePiece(view, "doc", options, piece);
      for (PagePart& part : parts)
        joinedParts.push_back({part.name, part.begin + joined.size(), part.end + joined.size()});
      joined += bytes;
    }
    EXPECT_EQ(joined, whole) << cuts << " cuts";
    ASSERT_EQ(joinedParts.size(), wholeParts.size()) << cuts << " cuts";
    for (std::size_t k = 0; k < wholeParts.size(); ++k) {
      EXPECT_EQ(joinedParts[k].name, wholeParts[k].name);
      EXPECT_EQ(joinedParts[k].begin, wholeParts[k].begin) << wholeParts[k].name;
      EXPECT_EQ(joinedParts[k].end, wholeParts[k].end) << wholeParts[k].name;
    }
  }
  EXPECT_EQ(PiecesOf(view, 4).size(), 4u + 1u + 3u);  // 700 details are three blocks
}

}  // namespace
}  // namespace folio
