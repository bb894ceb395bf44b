// Writes the preview of a folio as one self-contained HTML page: inline SVG screens, details, lists and problems.
#include "viewer/html_page.h"

#include <array>
#include <bit>
#include <charconv>

#include "folio/field_lines.h"
#include "folio/listing_writer.h"
#include "folio/record_label.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// What bytes 0x80 to 0x9F stand for in Windows code page 1252 (U+FFFD where it has none).
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};
constexpr char32_t kControlPictures = 0x2400;  // U+2400 is the picture of NUL, U+241F of byte 31
constexpr char32_t kDeletePicture = 0x2421;

// Writes at most three bytes, so c must lie below 0x10000, as the tables and single bytes here do.
// U+2014, for example, becomes E2 80 94.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr std::string_view kStyle = R"css(
:root { --scale: 2; }
body { margin: 0; font: 14px/1.4 "DejaVu Sans", Verdana, sans-serif; color: #1b1b1b; background: #f4f4f1; }
header { padding: 10px 16px; background: #2b3a2e; color: #f4f4f1; }
header h1 { margin: 0 0 4px; font-size: 18px; }
header p { margin: 0; }
.controls { display: flex; flex-wrap: wrap; gap: 8px; align-items: center; padding: 8px 16px; background: #e2e5dc; }
.controls button { font: inherit; min-width: 2.2em; }
.controls button.current { font-weight: bold; outline: 2px solid #0a58d0; }
main { display: flex; flex-wrap: wrap; gap: 16px; padding: 16px; align-items: flex-start; }
.screens { display: flex; flex-wrap: wrap; gap: 16px; }
.js .screens figure { display: none; }
.js .screens figure.current { display: block; }
figure { margin: 0; }
figcaption { font-weight: bold; margin-bottom: 4px; }
svg.screen { width: calc(160px * var(--scale)); height: calc(160px * var(--scale)); display: block;
  border: 6px solid #3c463d; border-radius: 6px; background: #dfe6cf; }
.lcd { fill: #dfe6cf; }
aside { flex: 1 1 320px; min-width: 280px; }
aside h2 { font-size: 15px; margin: 12px 0 4px; }
.detail { border: 1px solid #c9ccc2; background: #fff; padding: 4px 8px; margin: 0 0 6px; }
.js .detail { display: none; }
.js .detail.shown { display: block; }
.detail h3 { margin: 0; font-size: 14px; }
.detail pre { margin: 4px 0; font: 12px/1.3 "DejaVu Sans Mono", monospace; white-space: pre-wrap; tab-size: 4; }
.detail p { margin: 2px 0; }
.problem { color: #8a1c00; }
ul { margin: 0; padding-left: 20px; }
aside ul { list-style: none; }
aside li { display: block; }
aside li::before { content: "\2022"; display: inline-block; width: 20px; margin-left: -20px; text-align: center; }
.messages, .problems, .unplaced, .block { contain: content; }
svg.screen { will-change: transform; }
.screen text { font-family: "DejaVu Sans Condensed", "Arial Narrow", sans-serif; font-size: 9px; fill: #111;
  white-space: pre; }
.screen text.f1 { font-weight: bold; }
.screen text.f2 { font-size: 11px; font-weight: bold; }
.screen text.light { fill: #fff; }
.screen text.ref { text-decoration: underline; }
.screen text.record { fill: #555; }
.area, .button { fill: none; stroke: #111; stroke-width: 1; pointer-events: visible; }
.area.no-border { stroke: none; }
.area.bold, .button.bold { stroke-width: 2; }
.filled, .inverted { fill: #000; }
.image { stroke-dasharray: 3 2; fill: #cfd6bf; }
.image.no-border { stroke: none; }
.popup-area { display: none; }
.popup-area.open { display: inline; }
.area.popup { fill: #dfe6cf; }
.area.popup.image { fill: #cfd6bf; }
.area.popup.filled, .area.popup.inverted { fill: #000; }
.problem[data-label] { cursor: pointer; }
.detail pre.text { border-top: 1px dotted #c9ccc2; padding-top: 4px; }
.messages { position: sticky; top: 0; z-index: 1; margin: 0 16px; padding: 6px 10px; border: 2px solid #8a1c00;
  background: #fff3ef; }
.messages:empty { display: none; }
.messages.warned { border-color: #a86a00; background: #fffaf0; }
.messages p { margin: 0 0 4px; font-weight: bold; }
.messages pre { margin: 0; font: 12px/1.3 "DejaVu Sans Mono", monospace; white-space: pre-wrap; }
.rule { stroke: #555; stroke-width: 0.5; fill: none; }
.mark { fill: none; stroke: #111; stroke-width: 1; }
.object { outline: none; }
.object:hover .area, .object:hover .button, .object:focus .area, .object:focus .button, .object.selected .area,
.object.selected .button { stroke: #0a58d0; stroke-width: 2; }
.object.linked .area, .object.linked .button, .object.linked .mark { stroke: #e06c00; stroke-width: 2; }
)css";

// Shows one page at a time, steps through them by buttons and keys, scales
// the screens, and shows the details of the object under the pointer or the
// focus with its linked objects lit. A pop-up's button opens its area over
// the page and closes it again (so does Escape); a listed problem shows the
// page of its object and marks it. A page that folioview --serve sends
// follows the server's updates: it fetches the new page and swaps its parts
// in, keeping the page shown, the scale, the selected object and the open
// pop-ups. (It holds no less-than sign, so no text of the page can ever be
// mistaken for the end of the script.)
constexpr std::string_view kScript = R"js(
(function () {
  'use strict';
  document.body.classList.add('js');
  var state = { page: null, label: null, open: [], scale: '2' };
  function all(selector, root) { return Array.prototype.slice.call((root || document).querySelectorAll(selector)); }
  function byLabel(selector, label) { return selector + '[data-label="' + CSS.escape(label) + '"]'; }
  function numbers() { return all('.screens figure').map(function (f) { return f.getAttribute('data-page'); }); }
  function show(page) {
    var pages = numbers();
    var k = pages.indexOf(page);
    if (k === -1) k = 0;
    state.page = pages.length ? pages[k] : null;
    all('.screens figure').forEach(function (f) { f.classList.toggle('current', f.getAttribute('data-page') === state.page); });
    all('.controls button[data-go]').forEach(function (t) { t.classList.toggle('current', t.getAttribute('data-go') === state.page); });
  }
  function step(by) {
    var pages = numbers();
    if (pages.length === 0) return;
    var k = Math.max(pages.indexOf(state.page), 0);
    show(pages[(k + by + pages.length) % pages.length]);
  }
  var details = {};
  var parts = {};  // a live page's parts by name, so that a swap need not search a large page for each
  function bind() {
    all('g.object').forEach(function (g) { g.setAttribute('tabindex', '0'); });
    details = {};
    all('.detail').forEach(function (d) { details[d.getAttribute('data-label')] = d; });
    parts = {};
    all('[data-part]').forEach(function (p) { parts[p.getAttribute('data-part')] = p; });
  }
  // Where each linked object is: its pages, or why it is on none.
  function linksText(labels) {
    return 'Links: ' + labels.map(function (label) {
      var pages = all(byLabel('svg.screen g.object', label)).map(function (g) {
        return g.closest('svg.screen').getAttribute('data-page');
      });
      if (pages.length) return label + ' (' + (pages.length === 1 ? 'page ' : 'pages ') + pages.join(' ') + ')';
      return label + (details[label] ? ' (on no page)' : ' (not an object)');
    }).join(', ');
  }
  var shown = null;
  var lit = [];
  // Shows the details of the labelled object; marks it where element is an object on a screen.
  function select(label, element) {
    if (shown) shown.classList.remove('shown');
    lit.forEach(function (g) { g.classList.remove('linked', 'selected'); });
    lit = [];
    state.label = label;
    shown = details[label] || null;
    if (!shown) return;
    shown.classList.add('shown');
    var links = (shown.getAttribute('data-links') || '').split(' ').filter(Boolean);
    if (links.length && !shown.querySelector('p.links')) {
      var p = document.createElement('p');
      p.className = 'links';
      p.textContent = linksText(links);
      shown.appendChild(p);
    }
    var screen = element && element.closest('svg.screen');
    if (!screen) return;
    if (element.classList.contains('object')) { element.classList.add('selected'); lit.push(element); }
    links.forEach(function (link) {
      all(byLabel('g.object', link), screen).forEach(function (g) {
        g.classList.add('linked');
        lit.push(g);
      });
    });
  }
  function reselect() {
    if (state.label === null) return;
    var screen = document.querySelector('.screens figure.current svg.screen');
    select(state.label, screen && screen.querySelector(byLabel('g.object', state.label)));
  }
  // Shows the page of the labelled object and marks it there.
  function goTo(label) {
    var g = document.querySelector(byLabel('svg.screen g.object', label));
    if (g) show(g.closest('svg.screen').getAttribute('data-page'));
    select(label, g);
    if (g) g.scrollIntoView({ block: 'nearest' });
  }
  function setOpen(label, open) {
    all(byLabel('g.popup-area', label)).forEach(function (p) { p.classList.toggle('open', open); });
    state.open = state.open.filter(function (l) { return l !== label; });
    if (open) state.open.push(label);
  }
  function toggle(g) {
    var label = g.getAttribute('data-label');
    var screen = g.closest('svg.screen');
    var popup = screen && screen.querySelector(byLabel('g.popup-area', label));
    if (popup) setOpen(label, !popup.classList.contains('open'));
  }
  function closeAll() { state.open.slice().forEach(function (label) { setOpen(label, false); }); }
  document.addEventListener('click', function (e) {
    var t = e.target;
    if (!t.closest) return;
    var button = t.closest('.controls button');
    if (button && button.id === 'prev') step(-1);
    else if (button && button.id === 'next') step(1);
    else if (button && button.hasAttribute('data-go')) show(button.getAttribute('data-go'));
    var problem = t.closest('li.problem[data-label]');
    if (problem) goTo(problem.getAttribute('data-label'));
    var g = t.closest('svg.screen g.object');
    if (g) toggle(g);
  });
  document.addEventListener('keydown', function (e) {
    if (e.target && e.target.tagName === 'INPUT') return;
    if (e.key === 'ArrowRight' || e.key === 'PageDown' || e.key === 'n') { step(1); e.preventDefault(); }
    if (e.key === 'ArrowLeft' || e.key === 'PageUp' || e.key === 'p') { step(-1); e.preventDefault(); }
    if (e.key === 'Escape') closeAll();
  });
  function setScale(value) {
    state.scale = value;
    document.documentElement.style.setProperty('--scale', value);
    var scale = document.getElementById('scale');
    var scaleShown = document.getElementById('scale-shown');
    if (scale) scale.value = value;
    if (scaleShown) scaleShown.textContent = value + '\u00d7';
  }
  document.addEventListener('input', function (e) { if (e.target.id === 'scale') setScale(e.target.value); });
  function pick(e) {
    var element = e.target.closest && e.target.closest('[data-label]');
    if (element && !element.classList.contains('detail')) select(element.getAttribute('data-label'), element);
  }
  document.addEventListener('mouseover', pick);
  document.addEventListener('focusin', pick);
  bind();
  show(numbers()[0]);

  var version = document.body.getAttribute('data-live');
  if (version === null || !window.EventSource || !window.fetch) return;
  function restore(x, y) {
    show(state.page);
    setScale(state.scale);
    state.open.slice().forEach(function (label) { setOpen(label, true); });
    shown = null;
    lit = [];
    reselect();
    window.scrollTo(x, y);
  }
  // The whole page swapped in: its parts, and the lists around them.
  var regions = ['header', '#messages', '.controls', '.screens', 'aside'];
  function swapAll(next) {
    var x = window.scrollX, y = window.scrollY;
    document.title = next.title;
    regions.forEach(function (selector) {
      var old = document.querySelector(selector), region = next.querySelector(selector);
      if (old && region) old.replaceWith(document.adoptNode(region));
    });
    bind();
    restore(x, y);
  }
  // Only the parts whose bytes changed, each parsed on its own; a part that
  // is new follows the one before it in the list, and a part that is gone goes.
  function swapParts(m, names, texts, gone) {
    var x = window.scrollX, y = window.scrollY;
    var byName = function (name) { return Object.prototype.hasOwnProperty.call(parts, name) ? parts[name] : null; };
    gone.forEach(function (name) {
      var old = byName(name);
      if (old) old.remove();
      delete parts[name];
    });
    names.forEach(function (name, k) {
      // A group of a screen is SVG only inside an svg element (the script spells out no less-than sign).
      var lt = String.fromCharCode(60);
      var inSvg = texts[k].lastIndexOf(lt + 'g', 0) === 0;
      var template = document.createElement('template');
      template.innerHTML = inSvg ? lt + 'svg xmlns="http://www.w3.org/2000/svg">' + texts[k] + lt + '/svg>' : texts[k];
      var part = inSvg ? template.content.firstElementChild.firstElementChild : template.content.firstElementChild;
      var old = byName(name);
      var before = byName(m.names[m.names.indexOf(name) - 1] || '');
      if (!part) return;
      if (old && old.cloneNode(false).outerHTML === part.cloneNode(false).outerHTML) {
        // The children swapped under the element that stays: a browser lays out
        // again much less than when the element itself goes.
        var children = document.createDocumentFragment();
        while (part.firstChild) children.appendChild(part.firstChild);
        old.replaceChildren(children);
        part = old;
      } else if (old) {
        old.replaceWith(part);
      } else if (before) {
        before.after(part);
      } else {
        return;
      }
      parts[name] = part;
      all('g.object', part).forEach(function (g) { g.setAttribute('tabindex', '0'); });
      all('.detail', part).forEach(function (d) { details[d.getAttribute('data-label')] = d; });
    });
    restore(x, y);
  }
  // What to fetch and drop to go from the state shown to m, or null when the
  // page must be fetched whole: only a follow-on group or block (a name
  // ending in a number above 0) may come or go.
  function plan(m) {
    if (!known) return null;
    var followOn = /-[1-9][0-9]*$/;
    var had = {}, has = {};
    known.names.forEach(function (name) { had[name] = true; });
    m.names.forEach(function (name) { has[name] = true; });
    var fresh = m.names.filter(function (name) { return !had[name]; });
    var gone = known.names.filter(function (name) { return !has[name]; });
    if (fresh.concat(gone).some(function (name) { return !followOn.test(name); })) return null;
    return { names: m.names.filter(function (name) { return known.hashes[name] !== m.hashes[name]; }), gone: gone };
  }
  // The list of a state's parts: its number, then each part's name and hash.
  function manifest() {
    return fetch('/manifest', { cache: 'no-store' }).then(function (answer) { return answer.text(); }).then(function (text) {
      var lines = text.split('\n').filter(Boolean);
      var m = { version: lines.shift(), names: [], hashes: {} };
      lines.forEach(function (line) {
        var cut = line.indexOf(' ');
        m.names.push(line.slice(0, cut));
        m.hashes[line.slice(0, cut)] = line.slice(cut + 1);
      });
      return m;
    });
  }
  var known = null;  // the manifest of the state shown, when it is known
  manifest().then(function (m) { if (m.version === version) known = m; }, function () {});
  function shows(m) {
    version = m.version;
    document.body.setAttribute('data-live', version);
  }
  var wanted = version, busy = false;
  function update() {
    if (busy || wanted === version) return;
    busy = true;
    manifest().then(function (m) {
      if (m.version === version) return null;
      var changed = plan(m);
      if (!changed) {
        return fetch('/', { cache: 'no-store' }).then(function (answer) { return answer.text(); }).then(function (text) {
          var next = new DOMParser().parseFromString(text, 'text/html');
          swapAll(next);
          shows({ version: next.body.getAttribute('data-live') });
          known = null;
          return manifest().then(function (now) { if (now.version === version) known = now; });
        });
      }
      return Promise.all(changed.names.map(function (name) {
        return fetch('/part?name=' + encodeURIComponent(name) + '&v=' + m.version, { cache: 'no-store' })
          .then(function (answer) {
            if (!answer.ok) throw new Error('stale');
            return answer.text();
          });
      })).then(function (texts) {
        swapParts(m, changed.names, texts, changed.gone);
        shows(m);
        known = m;
      });
    }).then(function () {
      busy = false;
      update();
    }, function () {
      // A newer state came while the parts were fetched: start again from its list.
      busy = false;
      if (wanted !== version) setTimeout(update, 50);
    });
  }
  var events = new EventSource('/events');
  events.onmessage = function (e) { wanted = e.data; update(); };
})();
)js";

struct Writer {
  std::string& out;
  const HtmlSink* sink = nullptr;
  std::size_t handedOn = 0;  // bytes the sink has had

  // Hands what was written to the sink once it holds a mebibyte.
  void Flush(bool always = false) {
    constexpr std::size_t kChunk = 1 << 20;
    if (sink && (always || out.size() >= kChunk)) {
      (*sink)(out);
      handedOn += out.size();
      out.clear();
    }
  }
  // Where the page has got to.
  std::size_t Offset() const { return handedOn + out.size(); }

  // Adds the text unescaped, so it is for markup and the program's own words; text from a database
  // goes through Text.
  Writer& operator<<(std::string_view raw) {
    out += raw;
    return *this;
  }
  Writer& operator<<(int number) {
    // The longest int, -2147483648, takes 11 characters. to_chars writes no NUL, so the length
    // comes from its end pointer.
    std::array<char, 12> digits;
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    return *this;
  }
  Writer& Text(std::string_view text, bool keepTabsAndLineFeeds = false) {
    AppendEscaped(out, text, keepTabsAndLineFeeds);
    return *this;
  }
};

// The parts may view temporaries, such as the results of std::to_string, since those live until
// the statement with the call ends.
void Append(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts) out += part;
}

const char* AnchorAttribute(Anchor anchor) {
  switch (anchor) {
    case Anchor::kMiddle: return " text-anchor=\"middle\"";
    case Anchor::kEnd: return " text-anchor=\"end\"";
    // SVG anchors text at its start by default, so that case needs no attribute.
    default: return "";
  }
}

// Opens a text element; the standard font in black needs no class.
void TextOpen(Writer& w, int font, bool light, std::string_view more, int x, int y, Anchor anchor) {
  w << "<text";
  // A font other than 1 and 2, even one out of range such as 200, falls back to the standard look.
  std::string_view fontClass = font == 1 ? "f1" : font == 2 ? "f2" : "";
  if (!fontClass.empty() || light || !more.empty()) {
    w << " class=\"" << fontClass;
    if (light) w << (fontClass.empty() ? "light" : " light");
    // A space goes in only after an earlier class: font 2, light and "record" give "f2 light
    // record", while "record" alone gets no leading space.
    if (!more.empty()) w << (fontClass.empty() && !light ? "" : " ") << more;
    w << "\"";
  }
  // In SVG, y is the baseline of the text and not its top. The caller closes the element.
  w << " x=\"" << x << "\" y=\"" << y << "\"" << AnchorAttribute(anchor) << ">";
}

// A nested viewport clips what it holds to the box; inside it, the box's
// corner is the origin.
void ClipOpen(Writer& w, const Box& box) {
  w << "<svg x=\"" << box.x << "\" y=\"" << box.y << "\" width=\"" << box.w << "\" height=\"" << box.h << "\">";
}

void Rect(Writer& w, std::string_view classes, const Box& box, int corner) {
  // SVG does not allow a negative width or height, so such a box becomes an empty one.
  w << "<rect class=\"" << classes << "\" x=\"" << box.x << "\" y=\"" << box.y << "\" width=\"" << std::max(box.w, 0)
    << "\" height=\"" << std::max(box.h, 0) << "\"";
  if (corner > 0) w << " rx=\"" << corner << "\"";
  w << "/>";
}

// The lines of a text; positions are taken relative to originX, originY.
void Lines(Writer& w, const std::vector<TextLine>& lines, int font, bool light, int originX = 0, int originY = 0) {
  for (const TextLine& line : lines) {
    for (const TextRun& run : line.runs) {
      // Each run has its own position and anchor and so its own element, while the pieces within a
      // run simply follow one another.
      TextOpen(w, font, light, "", run.x - originX, line.baseline - originY, run.anchor);
      for (const TextPiece& piece : run.pieces) {
        if (piece.reference) {
          w << "<tspan class=\"ref\">";
          w.Text(piece.text) << "</tspan>";
        } else {
          w.Text(piece.text);
        }
      }
      w << "</text>";
    }
  }
}

// The rules between rows and between the columns at the tab positions.
void Rules(Writer& w, const ViewObject& o, const Box& box) {
  std::string path;
  const FontMetrics font = MetricsOfFont(o.fields.font);
  if (o.Has(kStyleHorizRule)) {
    // Only the rules on the screen: from the first row boundary at its top or below.
    const int first = box.y + 1 + font.lineHeight;
    // Rounds up to the number of rows above the screen. With a line height of 11 and a first rule
    // at -30, (30 + 10) / 11 skips 3 rows and starts at 3. Without this, a box far above the
    // screen would write thousands of rules nobody sees.
    const int skipped = first < 0 ? (-first + font.lineHeight - 1) / font.lineHeight : 0;
    const int last = std::min(box.y + box.h, kScreenSize);
    for (int y = first + skipped * font.lineHeight; y < last; y += font.lineHeight) {
      // Half a pixel down puts the thin line in the middle of its pixel row: y 14 gives "M10
      // 14.5h100" for a box at x 10 that is 100 wide. Appending ".5" as text works because y is
      // not negative here.
      Append(path, {"M", std::to_string(box.x), " ", std::to_string(y), ".5h", std::to_string(box.w)});
    }
  }
  if (o.Has(kStyleVertRule) && KindHasTabs(o.fields.kind)) {
    // The first tab position gets no rule. The second bound stops the loop when a record claims
    // more tabs than there can be.
    for (int k = 1; k < o.fields.tabCount && k < kMaxTabs; ++k) {
      const int tab = o.fields.tabs[static_cast<std::size_t>(k)];
      // A tab at or beyond either edge of the box would draw its rule on the border or outside it.
      if (tab <= 0 || tab >= box.w) continue;
      Append(path, {"M", std::to_string(box.x + tab - 1), ".5 ", std::to_string(box.y), "v", std::to_string(box.h)});
    }
  }
  if (!path.empty()) w << "<path class=\"rule\" d=\"" << path << "\"/>";
}

// An object's area with its rules and the text inside it, clipped to it.
void Area(Writer& w, const ViewObject& o, const std::vector<TextLine>& text) {
  const int kind = o.fields.kind;
  const bool image = kind == kKindImage || kind == kKindPopImage;
  const bool fillsArea = o.Has(kStyleFilled) && !o.button.has_value();
  const Box& box = *o.area;
  std::string classes = image ? "area image" : "area";
  if (o.button) classes += " popup";
  if (o.Has(kStyleNoBorder)) classes += " no-border";
  if (o.Has(kStyleBoldBorder)) classes += " bold";
  if (fillsArea) classes += " filled";
  if (o.Has(kStyleInverted)) classes += " inverted";
  Rect(w, classes, box, o.Has(kStyleRoundBorder) ? 4 : 0);
  Rules(w, o, box);
  if (box.w > 0 && box.h > 0 && (!text.empty() || image)) {
    ClipOpen(w, box);
    const bool light = fillsArea || o.Has(kStyleInverted);
    if (image) {
      TextOpen(w, 0, false, "record", box.w / 2, box.h / 2, Anchor::kMiddle);
      w << "RECORD " << o.fields.recordOrKey << "</text>";
    } else {
      Lines(w, text, o.fields.font, light, box.x, box.y);
    }
    w << "</svg>";
  }
}

// A pop-up: a kind with both an area and a button, whose area shows only
// while its button is tapped.
bool IsPopup(const ViewObject& o) { return o.area.has_value() && o.button.has_value(); }

// A pop-up's area, drawn closed over everything else on its page; the page's
// script opens it when its button is clicked.
void PopupLayer(Writer& w, const FolioView& view, const ViewObject& o) {
  w << "<g class=\"popup-area\" data-label=\"" << o.label << "\" data-kind=\""
    << KindNames[static_cast<std::size_t>(o.fields.kind)] << "\">";
  const bool image = o.fields.kind == kKindImage || o.fields.kind == kKindPopImage;
  Area(w, o, image ? std::vector<TextLine>{} : TextOf(view, o));
  w << "</g>\n";
}

void Object(Writer& w, const FolioView& view, const ViewObject& o) {
  const int kind = o.fields.kind;
  w << "<g class=\"object\" data-label=\"" << o.label << "\" data-kind=\"" << KindNames[static_cast<std::size_t>(kind)]
    << "\">";
  const bool image = kind == kKindImage || kind == kKindPopImage;
  const bool fillsButton = o.Has(kStyleFilled) && o.button.has_value();
  // A pop-up's text is laid out only where its area is drawn.
  const std::vector<TextLine> text = image || IsPopup(o) ? std::vector<TextLine>{} : TextOf(view, o);
  if (o.area && !IsPopup(o)) Area(w, o, text);
  if (o.atPoint) {
    if (text.empty()) {
      const int x = o.fields.x, y = o.fields.y;
      w << "<circle class=\"mark\" cx=\"" << x << "\" cy=\"" << y << "\" r=\"4\"/><path class=\"mark\" d=\"M" << x - 6
        << " " << y << "h12M" << x << " " << y - 6 << "v12\"/>";
    } else {
      if (o.Has(kStyleInverted)) {
        const FontMetrics font = MetricsOfFont(o.fields.font);
        for (const TextLine& line : text) {
          for (const TextRun& run : line.runs) {
            int width = 0;
            for (const TextPiece& piece : run.pieces) width += static_cast<int>(piece.text.size()) * font.charWidth;
            int left = run.anchor == Anchor::kStart ? run.x
                       : run.anchor == Anchor::kEnd ? run.x - width
                                                    : run.x - width / 2;
            Rect(w, "inverted", Box{left - 1, line.baseline - font.lineHeight + 3, width + 2, font.lineHeight}, 0);
          }
        }
      }
      Lines(w, text, o.fields.font, o.Has(kStyleInverted));
    }
  }
  if (o.button) {
    const Box& box = *o.button;
    std::string classes = "button";
    if (fillsButton) classes += " filled";
    if (o.Has(kStyleBoldBorder)) classes += " bold";
    Rect(w, classes, box, o.Has(kStyleSquareButton) ? 0 : 3);
    if (!o.caption.empty() && box.w > 0 && box.h > 0) {
      const FontMetrics font = MetricsOfFont(o.fields.buttonFont);
      ClipOpen(w, box);
      TextOpen(w, o.fields.buttonFont, fillsButton, "", box.w / 2, (box.h + font.size * 7 / 10) / 2, Anchor::kMiddle);
      w.Text(o.caption) << "</text></svg>";
    }
  }
  w << "</g>\n";
}

// The pages of an object that has a place: "page 2", "pages 1 3" or "no page".
void PagesOf(Writer& w, const ViewObject& o) {
  const std::uint32_t pages = o.fields.pages;
  if (pages == 0) {
    w << "no page";
    return;
  }
  w << ((pages & (pages - 1)) == 0 ? "page" : "pages");
  for (int p = 0; p < kPageCount; ++p) {
    if ((pages >> p & 1u) != 0) w << " " << p + 1;
  }
}

// The field lines folioread writes for the object, into lines.
void FieldLines(const ViewObject& o, const LabelFormat& labels, std::string& lines) {
  lines.clear();
  ListingWriter out(lines);
  WriteFieldLines(o.fields, labels, out);
  if (o.compressed) out.Add("\tCOMPRESS\n");
}

// Whether an object has details: a text resource, for one, has neither a
// place nor field lines.
bool HasDetails(const ViewObject& o, const std::string& lines) { return o.placed || !lines.empty(); }

// The line of a "FILE:LINE", or 1 (the source's top) when it names none.
int LineOf(std::string_view where) {
  const std::size_t colon = where.rfind(':');
  if (colon == std::string_view::npos) return 1;
  const std::string_view digits = where.substr(colon + 1);
  int line = 0;
  const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), line);
  return failed == std::errc() && end == digits.data() + digits.size() && line > 0 ? line : 1;
}

// The object's first string under the keyword the listing gives it (TEXT,
// TARGET or DATABASE), as far as the preview keeps it, and the link that
// opens the source in an editor.
void TextAndEditorLink(Writer& w, const ViewObject& o, const FolioView& view, const PageOptions& options) {
  // The record's text is kept for every object, shown on the screen or not (a GOTO's TARGET).
  const std::optional<std::string_view> text =
      o.record < view.records.size() ? view.records[o.record].text : std::nullopt;
  if (text) {
    w << "<pre class=\"text\">" << FieldNames[static_cast<std::size_t>(TextLabelField(o.fields.kind))] << " \"";
    w.Text(*text, true) << "\"</pre>";
  }
  if (!options.editorUrl.empty() && !options.sourceFile.empty()) {
    w << "<p><a class=\"editor\" href=\"";
    w.Text(EditorUrl(options.editorUrl, options.sourceFile, LineOf(o.where))) << "\">open in editor</a></p>";
  }
}

// The details of an object, when it has any. (The script names the pages of
// the linked objects.)
void Detail(Writer& w, const ViewObject& o, const FolioView& view, const LabelFormat& labels, std::string& lines,
            const PageOptions& options) {
  FieldLines(o, labels, lines);
  if (!HasDetails(o, lines)) return;
  const std::string_view kindName = KindNames[static_cast<std::size_t>(o.fields.kind)];
  const auto link = [&o](int k) { return o.links[static_cast<std::size_t>(k)]; };
  w << "<div class=\"detail\" data-label=\"" << o.label << "\"";
  if (o.linkCount > 0) {
    w << " data-links=\"";
    for (int k = 0; k < o.linkCount; ++k) {
      const int target = link(k) < view.objectOfRecord.size() ? view.objectOfRecord[link(k)] : -1;
      w << (k > 0 ? " " : "");
      if (target < 0) {
        w << labels.Label(link(k));
      } else {
        w << view.objects[static_cast<std::size_t>(target)].label;
      }
    }
    w << "\"";
  }
  w << "><h3>" << o.label << " " << kindName << "</h3>";
  if (!o.where.empty()) {
    w << "<p class=\"where\">";
    w.Text(o.where) << "</p>";
  }
  if (o.placed) {
    w << "<p>";
    PagesOf(w, o);
    w << "</p>";
  }

  if (!lines.empty()) {
    w << "<pre>";
    w.Text(lines, true) << "</pre>";
  }
  TextAndEditorLink(w, o, view, options);
  std::string notDrawn;
  for (int bit = 0; bit < kStyleCount; ++bit) {
    if ((o.fields.style >> bit & 1u) != 0 && !o.Has(bit))
      Append(notDrawn, {" ", StyleNames[static_cast<std::size_t>(bit)]});
  }
  if (!notDrawn.empty()) w << "<p>Styles not drawn:" << notDrawn << "</p>";
  w << "</div>\n";
}

// The bytes that go out as they are, looked up for every byte of the page's
// texts: printable ASCII but the five that markup gives a meaning to, and in
// the second table tab and line feed as well.
constexpr std::array<std::array<bool, 256>, 2> kPlainBytes = [] {
  std::array<std::array<bool, 256>, 2> plain{};
  for (unsigned c = 0x20; c < 0x7F; ++c) {
    plain[0][c] = plain[1][c] = c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
  }
  plain[1]['\t'] = plain[1]['\n'] = true;
  return plain;
}();

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool keepTabsAndLineFeeds) {
  const std::array<bool, 256>& isPlain = kPlainBytes[keepTabsAndLineFeeds ? 1 : 0];
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain characters go out in one piece.
    std::size_t plain = i;
    while (plain < text.size() && isPlain[static_cast<unsigned char>(text[plain])]) ++plain;
    if (plain > i) {
      out.append(text.substr(i, plain - i));
      i = plain;
      if (i == text.size()) break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:  // the plain bytes went out above
        if (c < 0x20) {
          AppendUtf8(out, kControlPictures + c);
        } else if (c == 0x7F) {
          AppendUtf8(out, kDeletePicture);
        } else if (c < 0xA0) {
          AppendUtf8(out, kCp1252High[c - 0x80]);
        } else {
          AppendUtf8(out, c);
        }
    }
  }
}

std::string RenderHtml(const FolioView& view, std::string_view title, const PageOptions& options) {
  std::string page;
  RenderHtml(
      view, title, [&page](std::string_view chunk) { page += chunk; }, options);
  return page;
}

std::string EditorUrl(std::string_view urlTemplate, std::string_view file, int line) {
  // The path's bytes as they are where a URL allows them, every other one as %XX.
  std::string encoded;
  for (const char c : file) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       std::string_view("-._~/:").find(c) != std::string_view::npos;
    if (plain) {
      encoded += c;
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      Append(encoded, {"%", kHex.substr(byte >> 4, 1), kHex.substr(byte & 0xF, 1)});
    }
  }
  constexpr std::string_view kFile = "{file}";
  constexpr std::string_view kLine = "{line}";
  std::string url;
  for (std::size_t i = 0; i < urlTemplate.size();) {
    if (urlTemplate.substr(i).starts_with(kFile)) {
      url += encoded;
      i += kFile.size();
    } else if (urlTemplate.substr(i).starts_with(kLine)) {
      url += std::to_string(line);
      i += kLine.size();
    } else {
      url += urlTemplate[i++];
    }
  }
  return url;
}

namespace {

// Notes where the parts that a live page replaces one by one begin and end;
// a page without a list of parts has none.
struct PartNotes {
  std::vector<PagePart>* parts;

  // Writes the start of the part's first tag and, when parts are noted, the
  // attribute that names it.
  void Begin(Writer& w, std::string_view tagStart, const std::string& name) const {
    if (parts) parts->push_back(PagePart{name, w.Offset(), w.Offset()});
    w << tagStart;
    if (parts) w << " data-part=\"" << name << "\"";
  }
  void End(const Writer& w) const {
    if (parts) parts->back().end = w.Offset();
  }
};

// The compiler's messages above the screens, in every page the server sends
// (empty when there are none, so that an update can fill it).
void Messages(Writer& w, const PageOptions& options, const PartNotes& part) {
  if (!options.liveVersion && options.messages.empty()) return;
  part.Begin(w, "<section id=\"messages\"", "messages");
  w << " class=\"messages" << (options.failure.empty() ? " warned" : "") << "\">";
  if (!options.failure.empty()) {
    w << "<p>";
    w.Text(options.failure) << "</p>";
  }
  if (!options.messages.empty()) {
    w << "<pre>";
    for (const std::string& message : options.messages) w.Text(message, true);
    w << "</pre>";
  }
  w << "</section>";
  part.End(w);
  w << "\n";
}

// A live page's details come in blocks, so that a change replaces only the blocks it touches.
constexpr std::size_t kDetailsPerPart = 256;

// The page from its start to the start of the screens.
void PageStart(Writer& w, const FolioView& view, std::string_view title, const PageOptions& options,
               const PartNotes& part) {
  w << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  w.Text(title) << " \xE2\x80\x94 folioview</title>\n<style>" << kStyle << "</style>\n";
  if (options.liveVersion) {
    // No icon to fetch: the server has nothing but the page and its updates.
    w << "<link rel=\"icon\" href=\"data:,\">\n";
  }
  w << "</head>\n";
  if (options.liveVersion) {
    w << "<body data-live=\"" << std::to_string(*options.liveVersion) << "\">\n";
  } else {
    w << "<body>\n";
  }
  part.Begin(w, "<header", "header");
  w << "><h1>";
  w.Text(title) << "</h1><p>" << static_cast<int>(view.recordCount) << " records, "
                << static_cast<int>(view.objects.size()) << " objects, " << static_cast<int>(view.pages.size())
                << " pages shown, " << static_cast<int>(view.problems.size()) << " problems</p></header>";
  part.End(w);
  w << "\n";
  part.Begin(w, "<div class=\"controls\"", "controls");
  w << "><button id=\"prev\" title=\"Previous page (left arrow)\">\xE2\x97\x80</button>";
  for (const ViewPage& page : view.pages)
    w << "<button data-go=\"" << page.number << "\">" << page.number << "</button>";
  w << "<button id=\"next\" title=\"Next page (right arrow)\">\xE2\x96\xB6</button>"
       "<label>Scale <input id=\"scale\" type=\"range\" min=\"1\" max=\"4\" step=\"1\" value=\"2\"></label>"
       "<span id=\"scale-shown\">2\xC3\x97</span></div>";
  part.End(w);
  w << "\n";
  Messages(w, options, part);
  w << "<main>\n<section class=\"screens\">\n";
}

// The screens of pages [from, to) of the view: the start of the page before
// the first, the end of the screens after the last.
void Screens(Writer& w, const FolioView& view, std::string_view title, const PageOptions& options, std::size_t from,
             std::size_t to) {
  const PartNotes part{options.parts};
  if (from == 0) PageStart(w, view, title, options, part);
  std::string& out = w.out;
  std::vector<std::string> drawn(view.objects.size());
  for (std::size_t p = from; p < to && p < view.pages.size(); ++p) {
    const ViewPage& page = view.pages[p];
    w << "<figure data-page=\"" << page.number << "\"><figcaption>Page " << page.number << "</figcaption>\n"
      << "<svg class=\"screen\" data-page=\"" << page.number
      << "\" viewBox=\"0 0 160 160\" xmlns=\"http://www.w3.org/2000/svg\">\n<rect class=\"lcd\" width=\"160\" "
         "height=\"160\"/>\n";
    // A live page's screens come in groups of objects, so that a change replaces only the groups it touches.
    constexpr std::size_t kObjectsPerPart = 256;
    const std::string pageName = "page-" + std::to_string(page.number) + "-";
    for (std::size_t k = 0; k < page.objects.size(); ++k) {
      const std::size_t index = page.objects[k];
      if (options.parts && k % kObjectsPerPart == 0) {
        part.Begin(w, "<g", pageName + std::to_string(k / kObjectsPerPart));
        w << ">\n";
      }
      // An object is drawn the same on every page it is on: drawn once, copied after.
      const ViewObject& o = view.objects[index];
      const bool lastPage = page.number == static_cast<int>(std::bit_width(o.fields.pages));
      if (!drawn[index].empty()) {
        w << drawn[index];
        if (lastPage) std::string().swap(drawn[index]);  // its memory serves the objects still to come
      } else {
        const std::size_t start = out.size();
        Object(w, view, o);
        if (!lastPage) drawn[index] = out.substr(start);
      }
      if (options.parts && (k % kObjectsPerPart == kObjectsPerPart - 1 || k + 1 == page.objects.size())) {
        w << "</g>";
        part.End(w);
        w << "\n";
      }
      w.Flush();
    }
    // The pop-ups' areas lie over everything else on the page.
    part.Begin(w, options.parts ? "<g" : "", pageName + "pop-ups");
    if (options.parts) w << ">";
    for (std::size_t index : page.objects) {
      if (IsPopup(view.objects[index])) PopupLayer(w, view, view.objects[index]);
    }
    if (options.parts) w << "</g>";
    part.End(w);
    w << "</svg></figure>\n";
  }
  if (to >= view.pages.size()) w << "</section>\n";
}

// The lists of problems, notes and objects without a place.
void Lists(Writer& w, const FolioView& view, const PageOptions& options) {
  const LabelFormat& labels = view.labels;
  const PartNotes part{options.parts};
  std::string lines;
  w << "<aside>\n<h2>Problems</h2>\n";
  part.Begin(w, "<ul class=\"problems\"", "problems");
  w << ">\n";
  for (const Problem& problem : view.problems) {
    w << "<li class=\"problem\" data-label=\"" << problem.label << "\">";
    if (!problem.where.empty()) {
      w << "<span class=\"where\">";
      w.Text(problem.where) << "</span> ";
    }
    if (problem.error) w << "error: ";
    if (!problem.label.empty()) w << problem.label << ": ";
    w.Text(problem.reason) << "</li>\n";
    w.Flush();
  }
  if (view.problems.empty()) w << "<li>none</li>\n";
  w << "</ul>";
  part.End(w);
  // A live page always has its notes' part, so that notes can come and go.
  part.Begin(w, options.parts ? "<div" : "", "notes");
  if (options.parts) w << ">";
  if (!view.notes.empty()) {
    w << "\n<h2>Notes</h2>\n<ul class=\"notes\">\n";
    for (const std::string& note : view.notes) {
      w << "<li class=\"note\">";
      w.Text(note) << "</li>\n";
    }
    w << "</ul>";
  }
  if (options.parts) w << "</div>";
  part.End(w);
  w << "\n<h2>Objects without a place</h2>\n";
  part.Begin(w, "<ul class=\"unplaced\"", "unplaced");
  w << ">\n";
  // Objects without details (text resources, for one) are listed by kind, one line each.
  std::array<std::string, kKindCount> plain;
  for (std::size_t index : view.unplaced) {
    const ViewObject& o = view.objects[index];
    const auto kind = static_cast<std::size_t>(o.fields.kind);
    FieldLines(o, labels, lines);
    if (!HasDetails(o, lines)) {
      Append(plain[kind], {" ", o.label});
      continue;
    }
    w << "<li data-label=\"" << o.label << "\" tabindex=\"0\">" << o.label << " " << KindNames[kind]
      << (o.placed ? " (on no page)" : "") << "</li>\n";
    w.Flush();
  }
  for (std::size_t kind = 0; kind < plain.size(); ++kind) {
    if (!plain[kind].empty()) w << "<li>" << KindNames[kind] << ":" << plain[kind] << "</li>\n";
  }
  w << "</ul>";
  part.End(w);
}

// Every object's details, to the end of the page.
void Details(Writer& w, const FolioView& view, const PageOptions& options, std::size_t from, std::size_t to) {
  const LabelFormat& labels = view.labels;
  const PartNotes part{options.parts};
  std::string lines;
  if (from == 0) w << "\n<h2>Details</h2>\n<section class=\"details\">\n";
  for (std::size_t index = from; index < to && index < view.objects.size(); ++index) {
    if (options.parts && index % kDetailsPerPart == 0) {
      part.Begin(w, "<div class=\"block\"", "details-" + std::to_string(index / kDetailsPerPart));
      w << ">\n";
    }
    Detail(w, view.objects[index], view, labels, lines, options);
    if (options.parts && (index % kDetailsPerPart == kDetailsPerPart - 1 || index + 1 == view.objects.size())) {
      w << "</div>";
      part.End(w);
      w << "\n";
    }
    w.Flush();
  }
  if (to >= view.objects.size())
    w << "</section>\n</aside>\n</main>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
}

// Writes one piece of the page through the writer.
void Piece(Writer& w, const FolioView& view, std::string_view title, const PageOptions& options,
           const PagePiece& piece) {
  switch (piece.kind) {
    case PagePiece::Kind::kScreens: Screens(w, view, title, options, piece.from, piece.to); return;
    case PagePiece::Kind::kLists: Lists(w, view, options); return;
    case PagePiece::Kind::kDetails: Details(w, view, options, piece.from, piece.to); return;
  }
}

}  // namespace

std::vector<PagePiece> PiecesOf(const FolioView& view, std::size_t cuts) {
  cuts = std::max<std::size_t>(cuts, 1);
  std::vector<PagePiece> pieces;
  // The screens cut between pages, each piece with about as many objects to draw.
  std::size_t drawn = 0;
  for (const ViewPage& page : view.pages) drawn += page.objects.size();
  std::size_t from = 0, sum = 0, cut = 1;
  for (std::size_t p = 0; p < view.pages.size(); ++p) {
    sum += view.pages[p].objects.size();
    if (cut < cuts && sum * cuts >= drawn * cut && p + 1 < view.pages.size()) {
      pieces.push_back({PagePiece::Kind::kScreens, from, p + 1});
      from = p + 1;
      while (cut < cuts && sum * cuts >= drawn * cut) ++cut;
    }
  }
  pieces.push_back({PagePiece::Kind::kScreens, from, view.pages.size()});
  pieces.push_back({PagePiece::Kind::kLists, 0, 0});
  // The details cut between blocks.
  const std::size_t blocks = (view.objects.size() + kDetailsPerPart - 1) / kDetailsPerPart;
  std::size_t first = 0;
  for (std::size_t k = 1; k < cuts; ++k) {
    const std::size_t at = blocks * k / cuts * kDetailsPerPart;
    if (at <= first || at >= view.objects.size()) continue;
    pieces.push_back({PagePiece::Kind::kDetails, first, at});
    first = at;
  }
  pieces.push_back({PagePiece::Kind::kDetails, first, view.objects.size()});
  return pieces;
}

void RenderHtml(const FolioView& view, std::string_view title, const HtmlSink& sink, const PageOptions& options) {
  std::string out;
  out.reserve(64 << 10);  // grows to the mebibyte a large page hands on at a time
  Writer w{out, &sink};
  if (options.parts) options.parts->clear();
  for (const PagePiece& piece : PiecesOf(view, 1)) Piece(w, view, title, options, piece);
  w.Flush(true);
}

std::string RenderPagePiece(const FolioView& view, std::string_view title, const PageOptions& options,
                            const PagePiece& piece) {
  std::string out;
  Writer w{out};
  if (options.parts) options.parts->clear();
  Piece(w, view, title, options, piece);
  return out;
}

}  // namespace folio
