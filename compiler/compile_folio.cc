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

#include "compiler/diagnostics.h"
#include "compiler/emit_record.h"
#include "compiler/field_value.h"
#include "compiler/held_objects.h"
#include "compiler/id_table.h"
#include "compiler/image_import.h"
#include "compiler/messages.h"
#include "compiler/pair_compression.h"
#include "compiler/parse_context.h"
#include "compiler/pass.h"
#include "compiler/source_reader.h"
#include "compiler/statement_log.h"
#include "compiler/statement_source.h"
#include "compiler/text_body.h"
#include "compiler/text_store.h"
#include "container/pending_file.h"
#include "container/platform.h"
#include "container/read_file.h"
#include "container/streamed_database.h"
#include "folio/format.h"
#include "folio/object_record.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// What each pass does, besides reading every statement of the source.
struct PassPolicy {
  Pass pass;
  std::string_view heading;  // its progress line
  // The scanning pass writes only the compressed objects, plainly, for the
  // pair table; it reports no message of a line but the evaluator's, and
  // notes what the passes after it need: the statements, the IDs and the
  // facts of each object.
  bool scans;
  EmitGroup writes;  // in the other passes: the objects it writes and reports the messages of
  // The text-resource pass reads ahead, for the objects pass, the objects
  // whose bodies may end elsewhere than in the scanning pass, and notes the
  // first text resource whose body did.
  bool readsAheadForObjects;
  bool playsBackHeld;  // the objects pass writes the objects read ahead for it in their places
};

constexpr PassPolicy kPasses[] = {
    {Pass::kScanning, "Scanning for compressed records...\n", true, EmitGroup::kObjects, false, false},
    {Pass::kTextResources, "\nAdding text resources...\n\n", false, EmitGroup::kTextResources, true, false},
    {Pass::kObjects, "\nAdding objects...\n\n", false, EmitGroup::kObjects, false, true},
};

struct IdEntry {
  std::string_view id;  // in the source, which outlives the compilation
  int ordinal;
};

// Gives each message the line an editor shows for the line it names (its
// object's line, for a message about the whole object), and the pass it
// came in: the table of those lines is made for the first message.
class EditorLines : public DiagnosticSink {
 public:
  EditorLines(std::string_view source, DiagnosticSink& next) : source_(source), next_(next) {}
  void Report(Diagnostic diagnostic) override {
    diagnostic.pass = pass;
    if (diagnostic.line > 0) {
      if (!built_) {
        fileLines_ = FileLineNumbers(source_);
        built_ = true;
      }
      const auto line = static_cast<std::size_t>(diagnostic.aboutObject ? diagnostic.objectLine : diagnostic.line);
      diagnostic.fileLine = line <= fileLines_.size() ? static_cast<int>(fileLines_[line - 1]) : diagnostic.line;
    }
    next_.Report(std::move(diagnostic));
  }
  int pass = 0;  // the pass under way

 private:
  std::string_view source_;
  DiagnosticSink& next_;
  bool built_ = false;
  std::vector<std::size_t> fileLines_;
};

// How the pass reads the object in hand.
enum class Reading {
  kInFull,       // line by line
  kSteppedOver,  // the pass does not write it (or wrote it as it was held): it is there for the prev operands
  kHeld,         // read ahead by the text-resource pass for the objects pass
};

// The scanning pass reads the source once, reading in full only the objects
// that turn out to be compressed, and keeps a log of its statement lines, of
// where each body ended and of what every object leaves for the prev
// operands of the next. The text-resource pass and the objects pass then
// take the statements from that log, and each steps over the objects the
// other writes: such an object reports nothing in the pass and is only
// there for the prev operands, which the log gives. An object is read in
// full in both passes when its lines reported in the scanning pass (the
// expression evaluator's messages come in every pass), or when its bodies
// are long enough for references to make them end elsewhere than they
// ended in the scanning pass. The text-resource pass, reading such an
// object of the objects pass, keeps what it reports and its record for the
// objects pass to write (HeldObjects); the objects pass steps over a text
// resource of that kind once the text-resource pass has found that it
// ended where it did. The engine owns what lives for the whole run.
class Engine {
 public:
  Engine(std::string_view source, const CompileSettings& settings, const RunOptions& options, Console& console,
         DiagnosticSink& diagnostics, StreamedDatabase* stream, bool symbols)
      : source_(source),
        settings_(settings),
        options_(options),
        console_(console),
        sink_(source, diagnostics),
        lineSink_(sink_),
        emission_{Database(settings.databaseName, kCreator, kType, settings.recordLimit), settings.outputPath, options,
                  console, sink_},
        stream_(stream),
        symbols_(symbols ? &table_ : nullptr) {}
  Engine(const Engine&) = delete;  // it points into itself
  Engine& operator=(const Engine&) = delete;

  Compiled Run() {
    emission_.database.KeepSizesOnly();
    for (const PassPolicy& policy : kPasses) {
      policy_ = &policy;
      sink_.pass = static_cast<int>(policy.pass);
      if (!options_.quietMode) console_.Write(policy.heading);
      if (policy.pass == Pass::kObjects) emission_.objectCounter = firstObjectCounter_;
      RunPass();
      if (policy.scans) EndScanningPass();
      if (policy.readsAheadForObjects) textReferences_ = table_.references.size();
    }
    if (!settings_.imagePath.empty())
      ImportImageDatabase(settings_.imagePath, emission_.database, options_, console_, sink_);
    // The records came in the order of their numbers. The references came in
    // the order of their lines in each pass (the text-resource pass's with
    // those of the objects it read ahead): the two runs are merged.
    const auto textsEnd = table_.references.begin() + static_cast<std::ptrdiff_t>(textReferences_);
    std::inplace_merge(table_.references.begin(), textsEnd, table_.references.end(),
                       [](const ReferenceSymbol& a, const ReferenceSymbol& b) { return a.line < b.line; });
    return {std::move(emission_.database), std::move(table_)};
  }

 private:
  // A pass: every statement of the source in turn, then the last object ends.
  void RunPass() {
    BeginPass();
    StatementSource statements(
        source_, log_, policy_->scans ? StatementSource::Mode::kRecord : StatementSource::Mode::kReplay, lineNumber_);
    StatementLine statement;
    while (statements.Next(statement)) {
      if (statement.kind >= 0) {
        ObjectLine(statement.kind, statement.line, statements);
      } else if (!FieldLine(statement.field, statement.line, statements)) {
        break;  // a body ended the source
      }
    }
    if (policy_->scans) log_.Finish(lineNumber_);
    EndObject();
  }

  void BeginPass() {
    *current_ = defaultRecord_;
    *previous_ = defaultRecord_;
    store_.Clear();
    lineNumber_ = 0;
    textOrdinal_ = 0;
    objectOrdinal_ = 0;
    objectsBegun_ = 0;
    objectLine_ = 0;
    reading_ = Reading::kInFull;
    SettleObject();
    seenFields_ = 0;
    deferred_.clear();
    deferring_ = false;
    if (!policy_->scans) return;
    log_.Start(source_);
    // Room for the IDs, the most a list keeps: an object line takes at least four bytes.
    const std::size_t mostIds = std::min(source_.size() / 4 + 1, kMaxIdsPerList);
    textIds_.reserve(mostIds);
    objectIds_.reserve(mostIds);
    facts_.clear();
    facts_.reserve(std::min(source_.size() / 4 + 1, StatementLog::kMostStatements));  // one for each object
  }

  bool HasObject() const { return current_->kind != -1; }
  bool IsText() const { return EmitGroupOf(current_->kind) == EmitGroup::kTextResources; }

  // The text-resource pass writes text resources; the objects pass
  // everything else; lines before the first object belong to the objects
  // pass. A pass reports the messages of what it writes, and the scanning
  // pass none (but the evaluator's); an object held for the objects pass
  // reports them to the hold.
  bool Emitting() const {
    if (reading_ == Reading::kHeld) return true;
    if (policy_->scans) return false;
    return (IsText() ? EmitGroup::kTextResources : EmitGroup::kObjects) == policy_->writes;
  }

  // Whether the lines of the object being read report their messages, and
  // where to: fixed for the whole object, once it is known whether it is held.
  void SettleObject() {
    emitting_ = Emitting();
    out_ = policy_->scans               ? static_cast<DiagnosticSink*>(&lineSink_)
           : reading_ == Reading::kHeld ? static_cast<DiagnosticSink*>(&held_)
                                        : &sink_;
  }

  bool BelongsToPass() const {
    if (!HasObject() || reading_ == Reading::kSteppedOver) return false;
    if (policy_->scans) return current_->compressed != 0;
    return Emitting();
  }

  // An object line: the object is played back or stepped over when it may
  // be, else read in full (or held) from here on.
  void ObjectLine(int kind, std::string_view line, StatementSource& statements) {
    if (statements.ReplayingAll() && (PlayBackHeld(kind) || StepOver(kind))) {
      statements.PassObject();
      return;
    }
    NewObject(kind, line);
    if (statements.ReplayingAll() && HoldsForObjectsPass()) {
      reading_ = Reading::kHeld;
      held_.Begin(objectsBegun_ - 1);
      if (symbols_) heldReferencesFrom_ = symbols_->references.size();
    }
    SettleObject();
  }

  // A field line, or a line whose first word is neither a kind nor a field.
  // False when it opened a body that ran to the end of the source.
  bool FieldLine(int field, std::string_view line, StatementSource& statements) {
    if (!HasObject()) field = -1;
    Diagnostics tagDiagnostics{lineNumber_, emitting_, *out_, objectLine_};
    if (field < 0) {
      tagDiagnostics.Warning(MessageForm::kCapitalised, {"Unknown tag ", FirstWord(line), " found"});
      return true;
    }
    seenFields_ |= 1u << field;
    if (!FieldSupported(current_->kind, field)) {
      tagDiagnostics.Warning(MessageForm::kLowerCase,
                             {"Field ", FieldNames[field], " not supported by object ", KindNames[current_->kind]});
    }
    if (IsBodyField(field)) return Body(field, line, statements);
    if (deferring_ && Deferrable(field)) {
      deferred_.push_back({field, line, 0, lineNumber_});
      return true;
    }
    Diagnostics diagnostics{lineNumber_, emitting_, *out_, objectLine_};
    ParseFieldValue(field, line, Object(), diagnostics);
    return true;
  }

  // A body, from its keyword line on: put off (in the scanning pass, for an
  // object not known to be compressed) or read. False when it ran to the
  // end of the source.
  bool Body(int field, std::string_view line, StatementSource& statements) {
    SourceReader& reader = statements.reader;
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
      Diagnostics diagnostics{lineNumber_, emitting_, *out_, objectLine_};
      end = ParseTextBody(line, reader, Object(), diagnostics);
      lineNumber_ = diagnostics.line;  // the lines the body took
    }
    // Each line's piece takes fewer bytes than the line and two more (its
    // NUL or line break and a joining blank), before references resolve.
    if (policy_->scans) {
      bodyBytes_ += reader.pos - bodyAt + 2 * static_cast<std::size_t>(lineNumber_ - bodyLine + 1);
    }
    if (!statements.BodyEnded({static_cast<std::uint32_t>(reader.pos), end})) BodyEndedElsewhere();
    if (end == BodyEnd::kEndOfInput) return false;
    if (end == BodyEnd::kLineHandedBack) statements.HandBack(line);
    return true;
  }

  // The body just read ended elsewhere than in the scanning pass: the source
  // is read from here on.
  void BodyEndedElsewhere() {
    if (policy_->readsAheadForObjects) textsDivergedAt_ = objectsBegun_ - 1;
    if (reading_ != Reading::kHeld) return;
    // The objects pass reads it itself; what it reported so far is its pass's alone.
    held_.Drop();
    if (symbols_) symbols_->references.resize(heldReferencesFrom_);
    reading_ = Reading::kInFull;
    SettleObject();
  }

  // The fields the scanning pass need not read unless the object is
  // compressed: they report nothing in it, and what they set no other field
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

  // Reads the lines put off so far, in their order, as they would have been
  // read in their place.
  void ReadDeferred() {
    for (const Deferred& d : deferred_) {
      Diagnostics diagnostics{d.lineNumber, false, sink_, objectLine_};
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
    if (reading_ == Reading::kHeld) return KeepHeld();
    if (policy_->scans && HasObject() && facts_.size() < StatementLog::kMostStatements) {
      facts_.push_back({PreviousOperandsOf(*current_), lineSink_.Count() != reportsBefore_,
                        bodyBytes_ > kQuotedPieceLimit / kMostGrowth});
    }
    if (BelongsToPass()) Emit();
  }

  // In the text-resource pass, whether the object just begun, of the objects
  // pass, is to be held for it: one the pass reads in full only because its
  // bodies might end elsewhere.
  bool HoldsForObjectsPass() const {
    const std::size_t index = objectsBegun_ - 1;
    return policy_->readsAheadForObjects && !IsText() && index < facts_.size() && !facts_[index].reported &&
           facts_[index].longBodies;
  }

  // Keeps the object held, with its record.
  [[gnu::cold]] void KeepHeld() {
    Diagnostics diagnostics{lineNumber_, true, held_, objectLine_};
    held_.Keep(PrepareRecordInRoom(emission_, *current_, store_, seenFields_, diagnostics),
               symbols_ ? SymbolOfObject() : RecordSymbol{});
    reading_ = Reading::kInFull;
  }

  // Whether the next object, of that kind, may be stepped over: the pass
  // does not write it, it reported nothing in the scanning pass, and its
  // bodies end where they ended there.
  bool Skippable(int kind) const {
    const bool text = EmitGroupOf(kind) == EmitGroup::kTextResources;
    const std::size_t index = objectsBegun_;
    if (policy_->scans || EmitGroupOf(kind) == policy_->writes || index >= facts_.size()) return false;
    const ObjectFacts& facts = facts_[index];
    if (facts.reported) return false;
    return !facts.longBodies || (text && index < textsDivergedAt_);
  }

  // In the objects pass, for the next object, of that kind: when the
  // text-resource pass held it, writes it as it was held and begins it as
  // an object the pass steps over.
  bool PlayBackHeld(int kind) {
    if (!policy_->playsBackHeld || !held_.Holds(objectsBegun_)) return false;
    BeginSkippedObject(kind);  // the object before is written first
    HeldObjects::PlayedBack held = held_.PlayBack(sink_);
    held.symbol.record = NextRecordNumber(emission_, Pass::kObjects);
    AppendRecordBytes(emission_, held.head, held.bytes, held.encoded, held.symbol.record, Pass::kObjects);
    if (symbols_) symbols_->records.push_back(std::move(held.symbol));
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
    objectLine_ = lineNumber_;
    reading_ = Reading::kSteppedOver;
    std::swap(previous_, current_);
    current_->kind = static_cast<std::int16_t>(kind);
    SetPreviousOperands(*current_, facts_[objectsBegun_++].operands);
  }

  void NewObject(int kind, std::string_view line) {
    EndObject();
    objectLine_ = lineNumber_;
    reading_ = Reading::kInFull;
    ++objectsBegun_;
    bodyBytes_ = 0;
    deferred_.clear();
    // Putting off pays while most objects are not compressed; where most
    // are, every object is read at once, as it will be read in full anyway.
    deferring_ = policy_->scans && 2 * compressedCount_ <= textOrdinal_ + objectOrdinal_;
    grownAtMost_ = 0;
    seenFields_ = 0;
    std::swap(previous_, current_);  // the object read so far becomes the one before, with no copy
    *current_ = defaultRecord_;
    current_->idFlag = -1;
    std::string_view id = SecondWord(line);
    objectId_ = id;
    if (policy_->scans) {
      CollectId(kind, id);
    } else if (!id.empty()) {
      current_->idFlag = 0;
    }
    current_->kind = static_cast<std::int16_t>(kind);
    store_.Clear();
    reportsBefore_ = lineSink_.Count();
  }

  void CollectId(int kind, std::string_view id) {
    bool text = EmitGroupOf(kind) == EmitGroup::kTextResources;
    std::vector<IdEntry>& list = text ? textIds_ : objectIds_;
    int& ordinal = text ? textOrdinal_ : objectOrdinal_;
    if (!id.empty()) {
      if (list.size() < kMaxIdsPerList) {
        list.push_back({id, ordinal});
      } else {
        sink_.Report({Severity::kError, MessageForm::kShouted, 0, 0, 0,
                      Joined({"maximum ID count ", std::to_string(kMaxIdsPerList), " exceeded"})});
      }
    }
    ++ordinal;
  }

  // The scanning pass writes the plain record of a compressed object to the
  // scratch database; the other passes write their objects as they come,
  // numbered by emission_. The required-field warnings come in every pass
  // that finishes the object.
  void Emit() {
    Diagnostics diagnostics{lineNumber_, true, sink_, objectLine_};
    if (policy_->scans) {
      ReadDeferred();
      ++compressedCount_;
      current_->compressed = 0;
      Bytes& plain = emission_.plainRoom;
      PrepareRecordInto(*current_, store_, seenFields_, diagnostics, plain);
      // The scratch database keeps no bytes: what it takes is counted first.
      if (!scratchPairs_) scratchPairs_ = std::make_unique<PairCounter>();
      if (emission_.database.CanAppend(plain.size())) scratchPairs_->AddRecord(plain);
      AppendScratchRecord(emission_, plain.size());
      return;
    }
    if (symbols_) {
      symbols_->records.push_back(SymbolOfObject());
      symbols_->records.back().record =
          policy_->pass == Pass::kObjects ? emission_.objectCounter : emission_.textCounter;
    }
    EmitRecord(emission_, policy_->pass, *current_, store_, seenFields_, diagnostics);
  }

  // What the symbol table says of the object being read, but its record number.
  RecordSymbol SymbolOfObject() const {
    const ObjectRecord& r = *current_;
    return {0, r.kind, std::string(objectId_), objectLine_, r.pages, {r.x, r.y, r.w, r.h}, {r.bx, r.by, r.bw, r.bh}};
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
  EditorLines sink_;          // every message goes out through it
  DiagnosticCount lineSink_;  // in the scanning pass, for the messages of field lines and bodies
  HeldObjects held_{kHeldTextLimit};
  Reading reading_ = Reading::kInFull;
  bool emitting_ = false;         // SettleObject's
  DiagnosticSink* out_ = &sink_;  // SettleObject's
  Emission emission_;
  StreamedDatabase* stream_;                   // where the records go as they are made, if anywhere
  std::unique_ptr<PairCounter> scratchPairs_;  // from the first compressed object to the end of the scanning pass

  static constexpr std::size_t kHeldTextLimit = std::size_t{4} << 20;
  const ObjectRecord defaultRecord_ = DefaultObjectRecord(options_.formatVersion);  // every object starts from it
  const PassPolicy* policy_ = &kPasses[0];
  int lineNumber_ = 0;
  int textOrdinal_ = 0;
  int objectOrdinal_ = 0;
  int compressedCount_ = 0;
  int firstObjectCounter_ = 0;  // the number of the first object record
  std::uint32_t seenFields_ = 0;
  std::size_t objectsBegun_ = 0;  // in the pass: the current object is the last of them
  // What the scanning pass found of each object, for the passes after it:
  // at most as many as the statement log keeps, as there are no more
  // statements to replay.
  struct ObjectFacts {
    PreviousOperands operands;
    bool reported;    // its lines reported messages
    bool longBodies;  // its bodies are long enough that references could end them elsewhere
  };
  // Whether a body can be stepped over by the statement log turns on how
  // far references can grow it: a reference of one byte ("@a", the mark
  // left in place) comes out as its record's five digits and a closing
  // mark, which can itself open the next reference, so no body grows to
  // more than this many times its bytes. A body whose bytes, so many times
  // over, stay within the limit of a piece cannot reach the limit in any
  // pass, and so ends where it ended in the scanning pass.
  static constexpr std::size_t kMostGrowth = kInlineDigits + 1;
  std::vector<ObjectFacts> facts_;
  std::size_t reportsBefore_ = 0;  // the messages of field lines and bodies before the object's
  std::size_t bodyBytes_ = 0;      // in the scanning pass: the bytes of the object's bodies, with two a line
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
  StatementLog log_;
  bool deferring_ = false;
  std::size_t grownAtMost_ = 0;          // what the object's strings could have grown to
  std::array<ObjectRecord, 2> records_;  // the object being read and the one before it, by turns
  ObjectRecord* current_ = &records_[0];
  ObjectRecord* previous_ = &records_[1];
  TextStore store_;
  std::vector<IdEntry> textIds_;
  std::vector<IdEntry> objectIds_;
  IdTable ids_;
  SymbolTable table_;
  SymbolTable* symbols_ = nullptr;      // &table_, when the caller wants it
  std::size_t heldReferencesFrom_ = 0;  // the references of the object being held start there
  std::size_t textReferences_ = 0;      // the references found by the text-resource pass
  int objectLine_ = 0;                  // the object line of the object being read
  std::string_view objectId_;           // its ID
  ParseContext Object() {
    return {*current_, *previous_, store_, ids_, emitting_ && symbols_ ? &symbols_->references : nullptr};
  }
};

}  // namespace

Compiled CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console, DiagnosticSink& diagnostics) {
  return Engine(source, settings, options, console, diagnostics, nullptr, true).Run();
}

Compiled CompileSource(std::string_view source, const CompileSettings& settings, const RunOptions& options,
                       Console& console) {
  LegacyPrinter printer(console);
  return CompileSource(source, settings, options, console, printer);
}

bool CompileFolio(const CompileSettings& settings, const RunOptions& options, Console& console,
                  DiagnosticSink& diagnostics, SymbolsWanted* symbols) {
  // Without a symbol map the program has no use for the symbol table: it is not made.
  // Said when the output's directory refuses the temporary file, and when
  // the finished database cannot be written or renamed onto the output.
  auto cannotCreate = [&] {
    diagnostics.Report(FileError(Joined({"Can't create database ", settings.outputPath, "."})));
    return false;
  };
  PendingFile output;
  if (!output.Open(settings.outputPath)) return cannotCreate();
  InputFile read;
  if (!settings.source) read = ReadInputFile(settings.sourcePath);
  const InputFile& input = settings.source ? *settings.source : read;
  // Nothing is written over an input, whatever name it goes by.
  if (input.outcome == ReadOutcome::kRead && output.Replaces(input.identity)) {
    diagnostics.Report(FileError(Joined({"Can't create database ", settings.outputPath, ": it is the text file."})));
    return false;
  }
  if (input.outcome == ReadOutcome::kTooLarge) {
    diagnostics.Report(FileError(
        Joined({"Can't read text file ", settings.sourcePath, ": it is larger than ", kMaxInputSizeText, "."})));
    return false;
  }
  if (input.outcome != ReadOutcome::kRead) {
    diagnostics.Report(FileError(Joined({"Can't read text file ", settings.sourcePath, "."})));
    return false;
  }
  if (!settings.imagePath.empty() && output.Replaces(IdentityOfPath(settings.imagePath))) {
    diagnostics.Report(
        FileError(Joined({"Can't create database ", settings.outputPath, ": it is the image database."})));
    return false;
  }
  const std::string_view source = AsText(input.bytes);
  auto run = [&](StreamedDatabase* stream) {
    Compiled compiled = Engine(source, settings, options, console, diagnostics, stream, symbols != nullptr).Run();
    if (symbols) {
      symbols->table = std::move(compiled.symbols);
      symbols->source = source;
    }
    return std::move(compiled.database);
  };
  if (output.Rewritable() && settings.imagePath.empty()) {
    // The records go to the file as they are made, so the database is never
    // held whole; with an image database to add, the count is not known
    // until the end, so that one is held.
    StreamedDatabase stream(output);
    const Database database = run(&stream);
    return (stream.Finish(database) && output.Commit()) || cannotCreate();
  }
  const Database database = run(nullptr);
  output.Write(AsText(database.HeaderAndRecordList()));
  for (std::size_t i = 0; i < database.RecordCount(); ++i) output.Write(AsText(database.Record(i)));
  return output.Commit() || cannotCreate();
}

}  // namespace folio
