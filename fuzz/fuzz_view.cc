// Fuzz target: arbitrary database bytes previewed as HTML in memory; the page must be well formed whatever the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "folio/record_reader.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/html_check.h"
#include "tests/support/preview_page.h"
#include "viewer/html_page.h"
#include "viewer/view_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using folio::fuzz::Expect;
  folio::FolioRecords records = folio::OpenFolioRecords(folio::ByteSpan(data, size));
  // At most the records a fuzzed database holds, as in the other targets:
  // a preview of more records takes no other path, only longer.
  records.recordCount =
      std::min(folio::fuzz::RecordsTheFileCanHold(size, records.recordCount), folio::fuzz::kRecordLimit);
  // As folioview reads them: one record after another through one reused view.
  folio::ViewBuilder builder(records.recordCount);
  std::size_t textBudget = folio::kPreviewTextBudget;
  folio::RecordView reading;
  for (std::size_t n = 0; n < records.recordCount; ++n) {
    folio::ReadFolioRecord(records, n, reading);
    builder.Add(reading, textBudget);
  }

  const folio::FolioView view = builder.Finish();
  Expect(view.objects.size() <= records.recordCount, "no more objects than records");
  const std::string html = folio::testing::PreviewPage(view, "fuzz");
  const std::optional<std::string> problem = folio::CheckPreviewHtml(html);
  if (problem) std::fprintf(stderr, "%s\n", problem->c_str());
  Expect(!problem, "a well-formed page");

  // The page folioview --serve sends: well formed too, each part one element that names itself.
  std::vector<folio::PagePart> parts;
  folio::PageOptions live;
  live.liveVersion = 1;
  live.editorUrl = "editor://{file}:{line}";
  live.sourceFile = "/fuzz/doc.txt";
  live.parts = &parts;
  const std::string page = folio::RenderHtml(view, "fuzz", live);
  const std::optional<std::string> liveProblem = folio::CheckPreviewHtml(page);
  if (liveProblem) std::fprintf(stderr, "%s\n", liveProblem->c_str());
  Expect(!liveProblem, "a well-formed live page");
  for (const folio::PagePart& part : parts) {
    Expect(part.begin < part.end && part.end <= page.size() && page[part.begin] == '<', "a part is an element");
    const std::string_view first = std::string_view(page).substr(part.begin, page.find('>', part.begin) - part.begin);
    Expect(first.find(" data-part=\"" + part.name + "\"") != std::string_view::npos, "a part names itself");
  }
  return 0;
}
