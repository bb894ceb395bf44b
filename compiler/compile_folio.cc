// The three-pass compilation of a folio source into a database.
#include "compiler/compile_folio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/emit_record.h"
#include "compiler/field_value.h"
#include "compiler/id_table.h"
#include "compiler/image_import.h"
#include "compiler/messages.h"
#include "compiler/pair_compression.h"
#include "compiler/parse_context.h"
#include "compiler/pass.h"
#include "compiler/source_reader.h"
#include "compiler/text_body.h"
#include "compiler/text_store.h"
#include "container/file_identity.h"
#include "container/pending_file.h"
#include "container/read_file.h"
#include "container/streamed_database.h"
#include "folio/case_fold.h"
#include "folio/format.h"
#include "folio/object_record.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// In the order of Pass.
constexpr std::string_view kPassHeadings[] = {
    "Scanning for compressed records...\n",
    "\nAdding text resources...\n\n",
    "\nAdding objects...\n\n",
};

struct IdEntry {
  std::string_view id;  // in the source, which outlives the compilation
  int ordinal;
};

// Passes the messages on, counting them: an object whose lines print in the
// scanning pass is read in full in every pass.
class CountingConsole : public Console {
 public:
  explicit CountingConsole(Console& out) : out_(out) {}
  void Write(std::string_view text) override {
    ++writes_;
    out_.Write(text);
  }
  bool ReadLine(std::string& answer) override { return out_.ReadLine(answer); }
  std::size_t Writes() const { return writes_; }

 private:
  Console& out_;
  std::size_t writes_ = 0;
};

// The objects of the objects pass that the text-resource pass reads in full,
// as their bodies might end elsewhere than they did in the scanning pass:
// what each prints and the record it makes, kept as it is read for the
// objects pass to write in its place, so that it is not read twice. An object
// is kept whole or not at all; once the messages kept pass the limit, no more
// objects are kept, and the objects pass reads those itself.
class HeldObjects : public Console {
 public:
  explicit HeldObjects(std::size_t limit) : limit_(limit) {}
  void Write(std::string_view text) override {
    if (full_ || text.size() > limit_ - text_.size()) {
      full_ = true;
      return;
    }
    text_.append(text);
  }
  bool ReadLine(std::string& answer) override {
    answer.clear();
    return false;
  }
  // What is written from here on is the object's of that index, the next to be kept.
  void Begin(std::size_t index) {
    openIndex_ = index;
    openFrom_ = text_.size();
  }
  // Lets the object begun go, and what it wrote.
  void Drop() { text_.resize(openFrom_); }
  // Keeps the object begun with a copy of its record, unless too much was written.
  void Keep(const RoomRecord& record) {
    if (full_) return Drop();
    objects_.push_back({openIndex_, text_.size(), record.head, record.encoded});
    bytes_.Add(record.bytes);
  }
  // In the objects pass, asked for the indexes in rising order: whether the
  // object of that index is the next kept.
  bool Holds(std::size_t index) const { return next_ < objects_.size() && objects_[next_].index == index; }
  // Writes what the next kept object wrote to console, and its record through append.
  template <typename Append>
  void PlayBack(Console& console, Append append) {
    const Held& held = objects_[next_];
    console.Write(std::string_view(text_).substr(playedTo_, held.textEnd - playedTo_));
    playedTo_ = held.textEnd;
    append(held.head, bytes_.At(next_), held.encoded);
    ++next_;
  }

 private:
  struct Held {
    std::size_t index;    // in the source's objects
    std::size_t textEnd;  // what it wrote ends there in text_
    RecordHead head;
    bool encoded;
  };
  std::size_t limit_;
  bool full_ = false;
  std::string text_;
  std::vector<Held> objects_;
  RecordBlocks bytes_;  // each kept object's record, in the order of objects_
  std::size_t openIndex_ = 0;
  std::size_t openFrom_ = 0;
  std::size_t next_ = 0;  // the next to be played back
  std::size_t playedTo_ = 0;
};

// The scanning pass reads the source once, reading in full only the objects
// that turn out to be compressed, and keeps a record of its statement lines,
// of where each body ended and of what every object leaves for the prev
// operands of the next. The text-resource pass and the objects pass then
// take the statements from that record, and each steps over the objects the
// other writes: such an object prints nothing in the pass and is only there
// for the prev operands, which the record gives. An object is read in full
// in both passes when its lines printed in the scanning pass (the expression
// evaluator's messages come in every pass), or when its bodies are long
// enough for references to make them end elsewhere than they ended in the
// scanning pass. The text-resource pass, reading such an object of the
// objects pass, keeps what it prints and its record for the objects pass to
// write (HeldObjects); the objects pass steps over a text resource of that
// kind once the text-resource pass has found that it ended where it did.
// The engine owns what lives for the whole run.
class Engine {
 public:
  Engine(std::string_view source, const CompileSettings& settings, const RunOptions& options, Console& console,
         StreamedDatabase* stream)
      : source_(source),
        settings_(settings),
        options_(options),
        console_(console),
        lineConsole_(console),
        emission_{Database(settings.databaseName, kCreator, kType, settings.recordLimit), settings.outputPath, options,
                  console},
        stream_(stream) {}
  Engine(const Engine&) = delete;  // it points into itself
  Engine& operator=(const Engine&) = delete;

  Database Run() {
    emission_.database.KeepSizesOnly();
    for (Pass pass : {Pass::kScanning, Pass::kTextResources, Pass::kObjects}) {
      pass_ = pass;
      if (!options_.quietMode) console_.Write(kPassHeadings[static_cast<int>(pass)]);
      if (pass == Pass::kObjects) emission_.objectCounter = firstObjectCounter_;
      RunPass();
      if (pass == Pass::kScanning) EndScanningPass();
    }
    if (!settings_.imagePath.empty()) ImportImageDatabase(settings_.imagePath, emission_.database, options_, console_);
    return std::move(emission_.database);
  }

 private:
  bool HasObject() const { return current_->kind != -1; }
  bool IsText() const { return EmitGroupOf(current_->kind) == EmitGroup::kTextResources; }

  // The text-resource pass writes text resources; the objects pass
  // everything else; lines before the first object belong to the objects
  // pass. A pass prints the messages of what it writes, and the scanning
  // pass none (but the evaluator's); an object held for the objects pass
  // prints them to the hold.
  bool Emitting() const {
    if (holding_) return true;
    switch (pass_) {
      case Pass::kScanning: return false;
      case Pass::kTextResources: return IsText();
      case Pass::kObjects: return !IsText();
    }
    return false;
  }

  // Whether the lines of the object being read print their messages, and
  // where to: fixed for the whole object, once it is known whether it is held.
  void SettleObject() {
    emitting_ = Emitting();
    out_ = pass_ == Pass::kScanning ? static_cast<Console*>(&lineConsole_)
           : holding_               ? static_cast<Console*>(&held_)
                                    : &console_;
  }

  bool BelongsToPass() const {
    if (!HasObject() || steppedOver_) return false;
    if (pass_ == Pass::kScanning) return current_->compressed != 0;
    return Emitting();
  }

  // Whether the next object, of that kind, may be stepped over: the pass
  // does not write it, it printed nothing in the scanning pass, and its
  // bodies end where they ended there.
  bool Skippable(int kind) const {
    const bool text = EmitGroupOf(kind) == EmitGroup::kTextResources;
    const std::size_t index = objectsBegun_;
    if (pass_ != (text ? Pass::kObjects : Pass::kTextResources) || index >= facts_.size()) return false;
    const ObjectFacts& facts = facts_[index];
    if (facts.printed) return false;
    return !facts.longBodies || (text && index < textsDivergedAt_);
  }

  void RunPass() {
    *current_ = defaultRecord_;
    *previous_ = defaultRecord_;
    store_.Clear();
    lineNumber_ = 0;
    textOrdinal_ = 0;
    objectOrdinal_ = 0;
    objectsBegun_ = 0;
    steppedOver_ = false;
    SettleObject();
    seenFields_ = 0;
    deferred_.clear();
    deferring_ = false;
    SourceReader reader{source_};
    std::string_view line;
    bool pending = false;
    // The scanning pass records its statements; the passes after it take
    // them from the record for as long as every body ends where it ended in
    // the scanning pass (a text grown or shrunk by its references may stop a
    // body at a different line), and read the source from there on.
    const bool scanning = pass_ == Pass::kScanning;
    bool recording = scanning && source_.size() <= UINT32_MAX;
    bool replaying = !scanning;
    if (scanning) {
      statements_.clear();
      longLines_.clear();
      bodyEnds_.clear();
      // Room for a statement on every line the source can hold, as many as
      // are kept at the most: pages never written to cost nothing, and the
      // list is not copied as it grows.
      if (recording) statements_.reserve(std::min(source_.size() / 2 + 1, kMostStatements));
      // The same for the IDs, the most a list keeps: an object line takes at least four bytes.
      const std::size_t mostIds = std::min(source_.size() / 4 + 1, kMaxIdsPerList);
      textIds_.reserve(mostIds);
      objectIds_.reserve(mostIds);
      facts_.clear();
      facts_.reserve(std::min(source_.size() / 4 + 1, kMostStatements));  // one for each object
    }
    std::size_t nextStatement = 0;
    std::size_t nextLong = 0;
    std::size_t nextBody = 0;
    int recordedLine = 0;  // the line number of the statement recorded or taken last
    for (;;) {
      if (replaying && nextStatement == statements_.size()) {
        if (recordedAll_) {
          lineNumber_ = lastLine_;  // with the lines after the last statement
          break;
        }
        replaying = false;  // the reader and the pending line are where the last statement left them
      }
      int kind = -1;
      int field = -1;
      bool recorded = false;
      if (replaying) {
        const Statement& statement = statements_[nextStatement++];
        recordedLine += statement.linesOn;
        if (statement.word == kLinesOnly) continue;
        reader.pos = statement.at;
        line = source_.substr(statement.at, statement.length == kLongLine ? longLines_[nextLong++] : statement.length);
        lineNumber_ = recordedLine;
        // NOLINTBEGIN(bugprone-signed-char-misuse): small numbers, -1 for none, not characters
        if (statement.word >= static_cast<int>(kKindCount)) {
          field = statement.word - static_cast<int>(kKindCount);
        } else {
          kind = statement.word;  // or -1, for a tag that is no field
        }
        // NOLINTEND(bugprone-signed-char-misuse)
        if (kind >= 0 && recordedAll_ && (PlayBackHeld(kind) || StepOver(kind))) {
          // Its statements, up to the next object line; of its bodies only one
          // that ends the source matters: it ends the pass.
          bool endOfInput = false;
          for (; nextStatement < statements_.size() && !endOfInput; ++nextStatement) {
            const Statement& next = statements_[nextStatement];
            if (next.word >= 0 && next.word < static_cast<int>(kKindCount)) break;
            recordedLine += next.linesOn;
            if (next.length == kLongLine && next.word != kLinesOnly) ++nextLong;
            if (next.word >= static_cast<int>(kKindCount) && IsBodyField(next.word - static_cast<int>(kKindCount))) {
              endOfInput = bodyEnds_[nextBody++].end == BodyEnd::kEndOfInput;
            }
          }
          if (endOfInput) {
            lineNumber_ = lastLine_;
            break;
          }
          continue;
        }
        // Where the reader stands after the line: needed by a body, and once the source is read again.
        if (IsBodyField(field) || nextStatement == statements_.size()) StepOverLine(reader, line);
      } else {
        if (!pending) {
          if (!ReadSourceLine(reader, line)) break;
          ++lineNumber_;
        }
        std::string_view word = FirstWord(line);
        if (KeywordEquals(word, "OUTFILE") || KeywordEquals(word, "OUTNAME") || KeywordEquals(word, "PNTFILE")) {
          pending = false;
          continue;
        }
        if (word.empty() || word[0] == '#' || word[0] == '/' || word[0] == ';') {
          pending = false;
          continue;
        }
        const int found = FindKindOrField(word);
        if (found < static_cast<int>(kKindCount)) {
          kind = found;  // or -1, for neither
        } else {
          field = found - static_cast<int>(kKindCount);
        }
        // More lines between two statements than one can count go in entries of their own before it.
        const int linesOn = lineNumber_ - recordedLine;
        const std::size_t linesOnly = linesOn > kMostLinesOn ? static_cast<std::size_t>(linesOn - 1) / kMostLinesOn : 0;
        if (recording && statements_.size() + linesOnly >= kMostStatements) recording = false;
        if (recording) {
          for (std::size_t k = 0; k < linesOnly; ++k) statements_.push_back({0, 0, kMostLinesOn, kLinesOnly});
          const auto at = static_cast<std::uint32_t>(line.data() - source_.data());
          const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(line.size(), kLongLine));
          if (length == kLongLine) longLines_.push_back(static_cast<std::uint32_t>(line.size()));
          const auto code = static_cast<std::int8_t>(kind >= 0 ? kind : field >= 0 ? kKindCount + field : -1);
          statements_.push_back(
              {at, length, static_cast<std::uint8_t>(linesOn - static_cast<int>(linesOnly) * kMostLinesOn), code});
          recordedLine = lineNumber_;
          recorded = true;
        }
      }
      pending = false;
      if (kind >= 0) {
        NewObject(kind, line);
        if (replaying && recordedAll_ && HoldsForObjectsPass()) {
          holding_ = true;
          held_.Begin(objectsBegun_ - 1);
        }
        SettleObject();
        continue;
      }
      if (!HasObject()) field = -1;
      Diagnostics tagDiagnostics{lineNumber_, emitting_, *out_};
      if (field < 0) {
        const std::string_view word = FirstWord(line);
        tagDiagnostics.Warning(LineForm::kCapitalised, "Unknown tag %.*s found", static_cast<int>(word.size()),
                               word.data());
        continue;
      }
      seenFields_ |= 1u << field;
      if (!FieldSupported(current_->kind, field)) {
        tagDiagnostics.Warning(LineForm::kLowerCase, "Field %s not supported by object %s",
                               std::string(FieldNames[field]).c_str(), std::string(KindNames[current_->kind]).c_str());
      }
      if (!IsBodyField(field)) {
        if (deferring_ && Deferrable(field)) {
          deferred_.push_back({field, line, 0, lineNumber_});
          continue;
        }
        Diagnostics diagnostics{lineNumber_, emitting_, *out_};
        ParseFieldValue(field, line, Object(), diagnostics);
        continue;
      }
      BodyEnd end = BodyEnd::kEndOfInput;
      const std::size_t bodyAt = static_cast<std::size_t>(line.data() - source_.data());
      const int bodyLine = lineNumber_;
      if (deferring_) {
        const Deferred body{field, line, reader.pos, lineNumber_};
        if (std::optional<BodyEnd> skipped = SkipTextBody(line, reader, lineNumber_, grownAtMost_)) {
          deferred_.push_back(body);
          end = *skipped;
        } else {
          // Texts this long might not fit: the object is read in full from this body on.
          reader.pos = body.after;
          line = body.line;
          lineNumber_ = body.lineNumber;
          ReadDeferred();
          deferring_ = false;
        }
      }
      if (!deferring_) {
        Diagnostics diagnostics{lineNumber_, emitting_, *out_};
        end = ParseTextBody(line, reader, Object(), diagnostics);
        lineNumber_ = diagnostics.line;  // the lines the body took
      }
      // Each line's piece takes fewer bytes than the line and two more (its
      // NUL or line break and a joining blank), before references resolve.
      if (scanning) bodyBytes_ += reader.pos - bodyAt + 2 * static_cast<std::size_t>(lineNumber_ - bodyLine + 1);
      const BodyEnding ending{static_cast<std::uint32_t>(reader.pos), end};
      if (recorded) bodyEnds_.push_back(ending);
      if (replaying && bodyEnds_[nextBody++] != ending) {
        replaying = false;  // read on from where this body ended
        if (pass_ == Pass::kTextResources) textsDivergedAt_ = objectsBegun_ - 1;
        if (holding_) {
          // The objects pass reads it itself; what it wrote so far is its pass's alone.
          held_.Drop();
          holding_ = false;
          SettleObject();
        }
      }
      if (end == BodyEnd::kEndOfInput) break;
      pending = end == BodyEnd::kLineHandedBack;
    }
    if (scanning) {
      recordedAll_ = recording;
      lastLine_ = lineNumber_;
    }
    EndObject();
  }

  // The fields the scanning pass need not read unless the object is
  // compressed: they print nothing in it, and what they set no other field
  // reads or sets (no text reference resolves yet). KEY stays, since RECORD
  // sets the same word.
  static bool Deferrable(int field) {
    switch (field) {
      case kFieldTabs:
      case kFieldStyle:
      case kFieldLinks:
      case kFieldBtext:
      case kFieldPages: return true;
      default: return IsBodyField(field);
    }
  }
  static bool IsBodyField(int field) { return field == kFieldText || field == kFieldDatabase || field == kFieldTarget; }

  // Reads the lines put off so far, in their order, as they would have been
  // read in their place.
  void ReadDeferred() {
    for (const Deferred& d : deferred_) {
      Diagnostics diagnostics{d.lineNumber, false, console_};
      if (IsBodyField(d.field)) {
        SourceReader reader{source_, d.after};
        std::string_view line = d.line;
        ParseTextBody(line, reader, Object(), diagnostics);
      } else {
        ParseFieldValue(d.field, d.line, Object(), diagnostics);
      }
    }
    deferred_.clear();
  }

  // The scanning pass notes what the passes after it need of the object read
  // so far; then it is written, if the pass writes it.
  void EndObject() {
    if (holding_) return KeepHeld();
    if (pass_ == Pass::kScanning && HasObject() && facts_.size() < kMostStatements) {
      facts_.push_back({PreviousOperandsOf(*current_), lineConsole_.Writes() != writesBefore_,
                        bodyBytes_ > kQuotedPieceLimit / kMostGrowth});
    }
    if (BelongsToPass()) Emit();
  }

  // In the text-resource pass, whether the object just begun, of the objects
  // pass, is to be held for it: one the pass reads in full only because its
  // bodies might end elsewhere.
  bool HoldsForObjectsPass() const {
    const std::size_t index = objectsBegun_ - 1;
    return pass_ == Pass::kTextResources && !IsText() && index < facts_.size() && !facts_[index].printed &&
           facts_[index].longBodies;
  }

  // Keeps the object held, with its record.
  [[gnu::cold]] void KeepHeld() {
    Diagnostics diagnostics{lineNumber_, true, held_};
    held_.Keep(PrepareRecordInRoom(emission_, *current_, store_, seenFields_, diagnostics));
    holding_ = false;
  }

  // In the objects pass, for the next object, of that kind: when the
  // text-resource pass held it, writes it as it was held and begins it as
  // an object the pass steps over.
  bool PlayBackHeld(int kind) {
    if (pass_ != Pass::kObjects || !held_.Holds(objectsBegun_)) return false;
    BeginSkippedObject(kind);  // the object before is written first
    held_.PlayBack(console_, [this](const RecordHead& head, ByteSpan bytes, bool encoded) {
      AppendRecordBytes(emission_, head, bytes, encoded, NextRecordNumber(emission_, Pass::kObjects), Pass::kObjects);
    });
    return true;
  }

  // Begins the next object, of that kind, as one the pass steps over, when it may be.
  bool StepOver(int kind) {
    if (!Skippable(kind)) return false;
    BeginSkippedObject(kind);
    return true;
  }

  // Begins an object the pass steps over, as far as the prev operands of
  // the object after it read it.
  void BeginSkippedObject(int kind) {
    EndObject();
    steppedOver_ = true;
    std::swap(previous_, current_);
    current_->kind = static_cast<std::int16_t>(kind);
    SetPreviousOperands(*current_, facts_[objectsBegun_++].operands);
  }

  void NewObject(int kind, std::string_view line) {
    EndObject();
    steppedOver_ = false;
    ++objectsBegun_;
    bodyBytes_ = 0;
    deferred_.clear();
    // Putting off pays while most objects are not compressed; where most
    // are, every object is read at once, as it will be read in full anyway.
    deferring_ = pass_ == Pass::kScanning && 2 * compressedCount_ <= textOrdinal_ + objectOrdinal_;
    grownAtMost_ = 0;
    seenFields_ = 0;
    std::swap(previous_, current_);  // the object read so far becomes the one before, with no copy
    *current_ = defaultRecord_;
    current_->idFlag = -1;
    std::string_view id = SecondWord(line);
    if (pass_ == Pass::kScanning) {
      CollectId(kind, id);
    } else if (!id.empty()) {
      current_->idFlag = 0;
    }
    current_->kind = static_cast<std::int16_t>(kind);
    store_.Clear();
    writesBefore_ = lineConsole_.Writes();
  }

  void CollectId(int kind, std::string_view id) {
    bool text = EmitGroupOf(kind) == EmitGroup::kTextResources;
    std::vector<IdEntry>& list = text ? textIds_ : objectIds_;
    int& ordinal = text ? textOrdinal_ : objectOrdinal_;
    if (!id.empty()) {
      if (list.size() < kMaxIdsPerList) {
        list.push_back({id, ordinal});
      } else {
        console_.Print("ERROR: maximum ID count %d exceeded\n", static_cast<int>(kMaxIdsPerList));
      }
    }
    ++ordinal;
  }

  // Text resources are written as they come; the other objects are held
  // until every text resource is written, numbered after them. The
  // required-field warnings come in every pass that finishes the object.
  void Emit() {
    Diagnostics diagnostics{lineNumber_, true, console_};
    if (pass_ == Pass::kScanning) {
      ReadDeferred();
      ++compressedCount_;
      current_->compressed = 0;
      Bytes& plain = emission_.plainRoom;
      PrepareRecordInto(*current_, store_, seenFields_, diagnostics, plain);
      // The scratch database keeps no bytes: what it takes is counted first.
      if (!scratchPairs_) scratchPairs_ = std::make_unique<PairCounter>();
      if (emission_.database.CanAppend(plain.size())) scratchPairs_->AddRecord(plain);
      AppendScratchRecord(emission_, plain.size());
    } else {
      EmitRecord(emission_, pass_, *current_, store_, seenFields_, diagnostics);
    }
  }

  // The scratch database holds the plain records of the compressed objects,
  // counted as they came: the pair table comes from them, then the database
  // starts afresh. Without a compressed object there is no table to build.
  void EndScanningPass() {
    Database& database = emission_.database;
    if (compressedCount_ != 0) emission_.pairs = std::make_unique<PairStatistics>(scratchPairs_->Finish(database));
    scratchPairs_.reset();
    database = Database(settings_.databaseName, kCreator, kType, settings_.recordLimit);
    // Every record of the scanning pass is written again: the pair table, the texts, the objects.
    const std::size_t expected = (compressedCount_ != 0 ? 1u : 0u) + static_cast<std::size_t>(textOrdinal_) +
                                 static_cast<std::size_t>(objectOrdinal_);
    if (stream_) {
      stream_->Begin(std::min(expected, database.RecordLimit()));
      database.StreamRecordsTo([stream = stream_](ByteSpan record) { stream->Add(record); });
    }
    database.Reserve(expected);  // for the sizes alone when the records are streamed
    emission_.textCounter = 0;
    // With no room even for the pair table (a limit of no records), the text resources start at 0.
    if (compressedCount_ != 0 && database.AppendRecord(CtabRecord(emission_.pairs->table))) emission_.textCounter = 1;
    const int base = compressedCount_ != 0 ? 1 : 0;
    firstObjectCounter_ = emission_.objectCounter = emission_.textCounter + textOrdinal_;
    ids_.Reserve(textIds_.size() + objectIds_.size());
    // The IDs lie all over the source, read long ago: each is asked for a few IDs ahead.
    auto add = [this](const std::vector<IdEntry>& list, int first) {
      constexpr std::size_t kAhead = 8;
      for (std::size_t k = 0; k < list.size(); ++k) {
#if defined(__GNUC__)
        if (k + kAhead < list.size()) __builtin_prefetch(list[k + kAhead].id.data());
#endif
        ids_.Add(list[k].id, first + list[k].ordinal);
      }
    };
    add(textIds_, base);
    add(objectIds_, base + textOrdinal_);
    std::vector<IdEntry>().swap(textIds_);  // given back: the table holds them now
    std::vector<IdEntry>().swap(objectIds_);
  }

  std::string_view source_;
  const CompileSettings& settings_;
  const RunOptions& options_;
  Console& console_;
  CountingConsole lineConsole_;  // in the scanning pass, for the messages of field lines and bodies
  HeldObjects held_{kHeldTextLimit};
  bool holding_ = false;      // whether the object being read is held for the objects pass
  bool steppedOver_ = false;  // whether the pass steps over the object being read (or wrote it as held)
  bool emitting_ = false;     // SettleObject's
  Console* out_ = &console_;  // SettleObject's
  Emission emission_;
  StreamedDatabase* stream_;                   // where the records go as they are made, if anywhere
  std::unique_ptr<PairCounter> scratchPairs_;  // from the first compressed object to the end of the scanning pass

  static constexpr std::size_t kHeldTextLimit = std::size_t{4} << 20;
  const ObjectRecord defaultRecord_ = DefaultObjectRecord(options_.formatVersion);  // every object starts from it
  Pass pass_ = Pass::kScanning;
  int lineNumber_ = 0;
  int textOrdinal_ = 0;
  int objectOrdinal_ = 0;
  int compressedCount_ = 0;
  int firstObjectCounter_ = 0;  // the number of the first object record
  std::uint32_t seenFields_ = 0;
  std::size_t objectsBegun_ = 0;  // in the pass: the current object is the last of them
  // What the scanning pass found of each object, for the passes after it:
  // at most kMostStatements, as there are no more statements to replay.
  struct ObjectFacts {
    PreviousOperands operands;
    bool printed;     // its lines printed messages
    bool longBodies;  // its bodies are long enough that references could end them elsewhere
  };
  // A reference of one byte comes out as its record's digits and a closing
  // mark, so no body grows to more than this many times its bytes.
  static constexpr std::size_t kMostGrowth = kInlineDigits + 1;
  std::vector<ObjectFacts> facts_;
  std::size_t writesBefore_ = 0;  // the messages of field lines and bodies before the object's
  std::size_t bodyBytes_ = 0;     // in the scanning pass: the bytes of the object's bodies, with two a line
  // The object whose body ended elsewhere than in the scanning pass, in the
  // text-resource pass: from it on the source is read.
  std::size_t textsDivergedAt_ = SIZE_MAX;
  // In the scanning pass, the lines of the object's deferrable fields, read
  // only if it turns out to be compressed.
  struct Deferred {
    int field;
    std::string_view line;
    std::size_t after;  // for a body, where the line after its first one starts
    int lineNumber;
  };
  std::vector<Deferred> deferred_;
  // The statement lines of the scanning pass (each line that is not blank,
  // a comment or an output-name line, the handed-back line after a body
  // included) and where each body ended, so the passes after it need not
  // read and look up those lines again. At most kMostStatements are kept.
  struct Statement {
    std::uint32_t at;      // where the line starts in the source
    std::uint16_t length;  // the line as it was read, or kLongLine for a line at least that long (in longLines_)
    std::uint8_t linesOn;  // from the statement before
    std::int8_t word;      // an object line's kind, kKindCount + a field line's field, -1 for a tag that
                           // is no field, or kLinesOnly: no statement, only lines to count
  };
  static constexpr std::uint16_t kLongLine = UINT16_MAX;
  static constexpr std::uint8_t kMostLinesOn = UINT8_MAX;
  static constexpr std::int8_t kLinesOnly = -2;
  static_assert(kKindCount + kFieldCount <= INT8_MAX);
  struct BodyEnding {
    std::uint32_t after;  // where the reader stood after the body
    BodyEnd end;
    bool operator==(const BodyEnding&) const = default;
  };
  static constexpr std::size_t kMostStatements = std::size_t{1} << 19;  // 4 MiB of them
  static_assert(sizeof(Statement) == 8);
  std::vector<Statement> statements_;
  std::vector<std::uint32_t> longLines_;  // the lengths of the statement lines of kLongLine bytes or more, in order
  std::vector<BodyEnding> bodyEnds_;
  bool recordedAll_ = false;  // whether statements_ holds every statement of the source
  int lastLine_ = 0;          // the lines the scanning pass counted
  bool deferring_ = false;
  std::size_t grownAtMost_ = 0;          // what the object's strings could have grown to
  std::array<ObjectRecord, 2> records_;  // the object being read and the one before it, by turns
  ObjectRecord* current_ = &records_[0];
  ObjectRecord* previous_ = &records_[1];
  TextStore store_;
  std::vector<IdEntry> textIds_;
  std::vector<IdEntry> objectIds_;
  IdTable ids_;
  ParseContext Object() { return {*current_, *previous_, store_, ids_}; }
};

}  // namespace

Database CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console, StreamedDatabase* stream) {
  return Engine(source, settings, options, console, stream).Run();
}

bool CompileFolio(const CompileSettings& settings, const RunOptions& options, Console& console) {
  // Said when the output's directory refuses the temporary file, and when
  // the finished database cannot be written or renamed onto the output.
  auto cannotCreate = [&] {
    console.Print("Can't create database %s.\n", settings.outputPath.c_str());
    return false;
  };
  PendingFile output;
  if (!output.Open(settings.outputPath)) return cannotCreate();
  InputFile read;
  if (!settings.source) read = ReadInputFile(settings.sourcePath);
  const InputFile& input = settings.source ? *settings.source : read;
  // Nothing is written over an input, whatever name it goes by.
  if (input.outcome == ReadOutcome::kRead && output.Replaces(input.identity)) {
    console.Print("Can't create database %s: it is the text file.\n", settings.outputPath.c_str());
    return false;
  }
  if (input.outcome == ReadOutcome::kTooLarge) {
    console.Print("Can't read text file %s: it is larger than %s.\n", settings.sourcePath.c_str(),
                  std::string(kMaxInputSizeText).c_str());
    return false;
  }
  if (input.outcome != ReadOutcome::kRead) {
    console.Print("Can't read text file %s.\n", settings.sourcePath.c_str());
    return false;
  }
  if (!settings.imagePath.empty() && output.Replaces(IdentityOfPath(settings.imagePath))) {
    console.Print("Can't create database %s: it is the image database.\n", settings.outputPath.c_str());
    return false;
  }
  const std::string_view source = AsText(input.bytes);
  if (output.Rewritable() && settings.imagePath.empty()) {
    // The records go to the file as they are made, so the database is never
    // held whole; with an image database to add, the count is not known
    // until the end, so that one is held.
    StreamedDatabase stream(output);
    const Database database = CompileSource(source, settings, options, console, &stream);
    return (stream.Finish(database) && output.Commit()) || cannotCreate();
  }
  const Database database = CompileSource(source, settings, options, console);
  output.Write(AsText(database.HeaderAndRecordList()));
  for (std::size_t i = 0; i < database.RecordCount(); ++i) output.Write(AsText(database.Record(i)));
  return output.Commit() || cannotCreate();
}

}  // namespace folio
