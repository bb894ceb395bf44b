// A strict check of the preview's HTML for tests and fuzzing: known elements only, balanced, data escaped.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folio {

// What is wrong with the page, or nothing. Every "<" must open or close an
// element the preview writes, every element must be closed in order (an SVG
// element by "/>"), a tag holds no "<" and an even number of double quotes,
// "&" always starts an entity, no ">" stands outside a tag, and the page holds
// exactly one script. Text from a database can only break one of these rules.
inline std::optional<std::string> CheckPreviewHtml(std::string_view html) {
  // Sorted, so that a name is found in a few comparisons.
  constexpr std::array<std::string_view, 35> kElements = {
      "!DOCTYPE", "a",    "aside",  "body",    "button", "circle", "div", "figcaption", "figure", "g",     "h1", "h2",
      "h3",       "head", "header", "html",    "input",  "label",  "li",  "link",       "main",   "meta",  "p",  "path",
      "pre",      "rect", "script", "section", "span",   "style",  "svg", "text",       "title",  "tspan", "ul"};
  static_assert(std::is_sorted(kElements.begin(), kElements.end()));
  constexpr std::array<std::string_view, 3> kVoid = {"meta", "input", "link"};
  // Compared byte by byte: a memcmp call per comparison costs the fuzz target
  // a tenth of its runs, since libFuzzer watches every one.
  auto before = [](std::string_view a, std::string_view b) {
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
      if (a[k] != b[k]) return static_cast<unsigned char>(a[k]) < static_cast<unsigned char>(b[k]);
    }
    return a.size() < b.size();
  };
  auto known = [&](std::string_view name) {
    const auto at = std::lower_bound(kElements.begin(), kElements.end(), name, before);
    return at != kElements.end() && !before(name, *at);
  };
  auto isNameChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' || c == 'D' || c == 'O' || c == 'C' ||
           c == 'T' || c == 'Y' || c == 'P' || c == 'E';
  };
  std::vector<std::string_view> open;
  int scripts = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '>') return "a > outside a tag at " + std::to_string(i);
    if (c == '&') {
      std::size_t end = i + 1;
      while (end < html.size() && end - i < 10 && (isNameChar(html[end]) || html[end] == '#')) ++end;
      if (end >= html.size() || html[end] != ';' || end == i + 1) return "a bare & at " + std::to_string(i);
      i = end + 1;
      continue;
    }
    if (c != '<') {
      ++i;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t nameStart = i + (closing ? 2 : 1);
    std::size_t nameEnd = nameStart;
    while (nameEnd < html.size() && isNameChar(html[nameEnd])) ++nameEnd;
    const std::string_view name = html.substr(nameStart, nameEnd - nameStart);
    if (!known(name)) return "an unknown element <" + std::string(name) + " at " + std::to_string(i);
    const std::size_t tagEnd = html.find('>', nameEnd);
    if (tagEnd == std::string_view::npos) return "an unclosed tag at " + std::to_string(i);
    const std::string_view tag = html.substr(i + 1, tagEnd - i - 1);
    if (tag.find('<') != std::string_view::npos) return "a < inside a tag at " + std::to_string(i);
    if (std::count(tag.begin(), tag.end(), '"') % 2 != 0)
      return "an odd number of quotes in a tag at " + std::to_string(i);
    i = tagEnd + 1;
    if (closing) {
      if (open.empty() || open.back() != name)
        return "</" + std::string(name) + "> closes nothing open at " + std::to_string(i);
      open.pop_back();
      continue;
    }
    if (name == "!DOCTYPE" || std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end() || tag.back() == '/') continue;
    if (name == "script" || name == "style") {
      // Raw text up to the closing tag, which must be the first "<" in it.
      const std::string closer = "</" + std::string(name) + ">";
      const std::size_t end = html.find('<', i);
      if (end == std::string_view::npos || html.substr(end, closer.size()) != closer) {
        return "a < inside the " + std::string(name);
      }
      if (name == "script") ++scripts;
      i = end + closer.size();
      continue;
    }
    open.push_back(name);
  }
  if (!open.empty()) return "<" + std::string(open.back()) + "> is never closed";
  if (scripts != 1) return std::to_string(scripts) + " scripts";
  return std::nullopt;
}

}  // namespace folio
