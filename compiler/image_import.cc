// Image import: the records of a paint program's database appended behind the compiled ones.
#include "compiler/image_import.h"

#include "container/read_file.h"

namespace folio {

void ImportImageRecords(ByteSpan image, Database& database, const RunOptions& options, Console& console) {
  const std::size_t count = ReadDatabaseHeader(image).recordCount;
  if (!options.quietMode) console.Print("Adding image database (%ld records)", static_cast<long>(count));
  // Once the database is full, no later record could be added either.
  for (std::size_t i = count; i-- > 0 && !database.Full();) {
    ByteSpan record = RecordBytes(image, i);
    // Damaged record lists can make every record run to the end of the
    // file: a record that will not be taken is not copied.
    if (database.CanAppend(record.size())) (void)database.AppendRecord(record);
  }
}

void ImportImageDatabase(const std::string& imagePath, Database& database, const RunOptions& options, Console& console,
                         DiagnosticSink& diagnostics) {
  std::optional<Bytes> file = ReadWholeFile(imagePath);
  if (!file) {
    diagnostics.Report(FileError(Joined({"Can't open image database ", imagePath, "."})));
    return;
  }
  ImportImageRecords(*file, database, options, console);
}

}  // namespace folio
