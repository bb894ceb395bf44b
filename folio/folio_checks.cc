// What an author likely did not mean, found in a database: references to no ID, boxes off the screen or over
// another object's, text resources nothing refers to.
#include "folio/folio_checks.h"

#include <algorithm>
#include <optional>

#include "folio/format.h"
#include "folio/object_record.h"
#include "folio/record_reader.h"
#include "folio/screen_geometry.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

constexpr int kPages = 32;

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// What the check keeps of an object: its boxes and pages.
struct Placed {
  std::size_t record;
  std::optional<Box> area, button;
  std::uint32_t pages;
  bool popUp;
};

// The inline marks of the string: each reference is noted as referred to,
// each mark that begins a word and stands for no reference is a finding.
void ScanInline(std::string_view s, std::size_t n, std::size_t recordCount, std::vector<bool>& referred,
                std::vector<CheckFinding>& findings) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char mark = s[i];
    if (!IsInlineMark(mark)) continue;
    if (std::optional<std::size_t> record = InlineReference(s, i, recordCount, mark)) {
      referred[*record] = true;
      i += kInlineReferenceLength - 2;  // the closing mark may open the next one
      continue;
    }
    if ((i > 0 && IsWordByte(s[i - 1])) || i + 1 >= s.size() || !IsWordByte(s[i + 1])) continue;
    std::size_t end = i + 1;
    while (end < s.size() && (IsWordByte(s[end]) || s[end] == '-' || s[end] == '.')) ++end;
    while (s[end - 1] == '-' || s[end - 1] == '.') --end;
    findings.push_back({n, "inline reference " + std::string(s.substr(i, end - i)) + " names no ID"});
  }
}

}  // namespace

std::vector<CheckFinding> CheckDatabase(ByteSpan file, const LabelFormat& labels) {
  const FolioRecords records = OpenFolioRecords(file);
  const std::size_t count = records.recordCount;
  std::vector<CheckFinding> findings;
  std::vector<bool> referred(count);
  std::vector<bool> textResource(count);
  std::vector<Placed> placed;
  RecordView view;
  for (std::size_t n = 0; n < count; ++n) {
    ReadFolioRecord(records, n, view);
    if (!HoldsObject(view)) continue;
    const ObjectRecord& r = view.record;
    textResource[n] = r.kind == kKindTextResource;
    const ListedLinkRecords links = ListedLinks(r.links);
    for (std::size_t k = 0; k < links.count; ++k) {
      if (links.records[k] < count) referred[links.records[k]] = true;
    }
    const bool scans = ScansInlineReferences(r.kind);
    for (std::string_view s : view.strings) {
      if (std::optional<std::size_t> resource = ResourceReference(s, count)) {
        referred[*resource] = true;
      } else if (scans) {
        ScanInline(s, n, count, referred, findings);
      }
    }
    Placed p{n, AreaOf(r), ButtonOf(r), r.pages, IsPopUp(r.kind)};
    if (p.pages != 0 && (p.area || p.button)) placed.push_back(p);
  }

  for (const Placed& p : placed) {
    for (const auto& [box, what] : {std::pair{p.area, "area"}, std::pair{p.button, "button"}}) {
      if (!box || box->w <= 0 || box->h <= 0) continue;
      if (std::optional<std::string> problem = BoxProblem(*box, what))
        findings.push_back({p.record, std::move(*problem)});
    }
  }

  for (int page = 0; page < kPages; ++page) {
    std::vector<OwnedBox> boxes;
    std::vector<const char*> whats;
    for (const Placed& p : placed) {
      if ((p.pages >> page & 1u) == 0) continue;
      if (p.area && !p.popUp) {
        boxes.push_back({*p.area, p.record});
        whats.push_back("area");
      }
      if (p.button) {
        boxes.push_back({*p.button, p.record});
        whats.push_back("button");
      }
    }
    const std::vector<std::optional<std::size_t>> partners = OverlapPartners(boxes);
    for (std::size_t k = 0; k < boxes.size(); ++k) {
      if (!partners[k]) continue;
      const std::size_t other = *partners[k];
      findings.push_back({boxes[k].owner, std::string(whats[k]) + " overlaps the " + whats[other] + " of " +
                                              labels.Label(boxes[other].owner) + " on page " +
                                              std::to_string(page + 1)});
    }
  }

  for (std::size_t n = 0; n < count; ++n) {
    if (textResource[n] && !referred[n]) findings.push_back({n, "text resource that nothing refers to"});
  }
  std::stable_sort(findings.begin(), findings.end(),
                   [](const CheckFinding& a, const CheckFinding& b) { return a.record < b.record; });
  return findings;
}

}  // namespace folio
