// The walk over a database's records: an object block or a text-resource block each, and a progress line each.
#include "lister/walk_records.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "folio/document_password.h"
#include "folio/field_lines.h"
#include "folio/listing_writer.h"
#include "folio/record_label.h"
#include "folio/record_reader.h"
#include "folio/text_listing.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// One progress line: "   ", the record number, ". " and what was found.
void Progress(Console& console, std::string& line, std::size_t number, std::string_view found,
              std::string_view name = {}) {
  line.clear();
  {
    ListingWriter out(line);
    out.Add("   ");
    out.AddSigned(static_cast<int>(number));
    out.Add(". ");
    out.Add(found);
    out.Add(name);
    out.Add('\n');
  }
  console.Write(line);
}

}  // namespace

WalkResult WalkRecords(ByteSpan file, std::size_t recordCount, std::string& out, Console& console,
                       const ListingSink& sink, ProgressLines progress, std::span<const std::string> names) {
  // A mebibyte at a time: the listing on standard output is written as it
  // is handed on, so the size fixes what a run that stops early has printed.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  LabelFormat labels = LabelFormatFor(recordCount);
  labels.names = names;
  const FolioRecords records = OpenFolioRecords(file, recordCount);
  std::string line;  // each progress line is made here
  RecordView view;   // each record is read here
  // Room for a chunk and the record that passes it, so the listing is not
  // moved as it grows; a small database gets room in step with its size.
  if (sink) out.reserve(out.size() + std::min(kChunk + kChunk / 4, 2 * file.size() + 4096));
  const bool written = progress == ProgressLines::kWritten;
  auto report = [&](std::size_t number, std::string_view found, std::string_view name = {}) {
    if (written) Progress(console, line, number, found, name);
  };
  ListingWriter listing(out);  // every line of the listing goes through it

  for (std::size_t n = 0; n < recordCount; ++n) {
    if (sink && listing.Size() >= kChunk) {
      listing.Flush();
      sink(out);
      out.clear();
    }
    ReadFolioRecord(records, n, view);
    switch (view.form) {
      case RecordForm::kObject: {
        ObjectRecord& record = view.record;
        TrimTabs(record);
        std::string_view kindName = KindNames[record.kind];
        report(n, "Found object type ", kindName);
        listing.Add(kindName);
        listing.Add(' ');
        labels.AppendLabel(listing, n);
        listing.Add('\n');
        std::optional<std::string> passkey;
        if (record.kind == kKindPassword) {
          passkey = CheckDocumentPassword(record, console);
          if (!passkey) return WalkResult::kRefused;
        }
        WriteFieldLines(record, labels, listing, passkey.value_or(std::string()));
        if (view.compressed) listing.Add("\tCOMPRESS\n");
        WriteTextStrings(view.strings, listing, record.kind, labels);
        break;
      }
      case RecordForm::kTextResource:
        report(n, "Found TRES text resource");
        listing.Add("TRES ");
        labels.AppendLabel(listing, n);
        listing.Add('\n');
        if (view.compressed) listing.Add("\tCOMPRESS\n");
        WriteTextStrings(view.strings, listing, kKindTextResource, labels);
        break;
      case RecordForm::kUnknownObject: report(n, "Found unknown object"); break;
      case RecordForm::kOther: report(n, "Skipping Drawmere image record"); break;
    }
  }
  return WalkResult::kFinished;
}

}  // namespace folio
