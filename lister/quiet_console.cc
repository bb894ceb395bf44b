// folioread's quiet switch: the progress lines of the walk are left out, everything else passes on.
#include "lister/quiet_console.h"

namespace folio {

namespace {

enum class Fit { kNo, kPartial, kYes };

// Whether a line start is a progress line: three blanks, a record number, a
// full stop and a blank. kPartial while the text is too short to tell.
Fit ProgressLineStart(std::string_view text) {
  constexpr std::string_view kIndent = "   ";
  const std::size_t n = std::min(text.size(), kIndent.size());
  if (text.substr(0, n) != kIndent.substr(0, n)) return Fit::kNo;
  std::size_t pos = n;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
  if (pos == text.size()) return Fit::kPartial;
  if (pos == kIndent.size() || text[pos] != '.') return Fit::kNo;
  if (++pos == text.size()) return Fit::kPartial;
  return text[pos] == ' ' ? Fit::kYes : Fit::kNo;
}

}  // namespace

void QuietConsole::Write(std::string_view text) {
  pending_.append(text);
  std::string_view rest = pending_;
  std::string passed;
  while (!rest.empty()) {
    const std::size_t lf = rest.find('\n');
    const std::size_t lineLength = lf == std::string_view::npos ? rest.size() : lf + 1;
    const Fit fit = atLineStart_ ? ProgressLineStart(rest) : Fit::kNo;
    if (fit != Fit::kNo && lf == std::string_view::npos) break;  // held back until the line is whole
    if (fit == Fit::kPartial) break;
    if (fit == Fit::kNo) passed.append(rest.substr(0, lineLength));
    atLineStart_ = lf != std::string_view::npos;
    rest.remove_prefix(lineLength);
  }
  pending_.erase(0, pending_.size() - rest.size());
  if (!passed.empty()) out_.Write(passed);
}

void QuietConsole::Flush() {
  if (pending_.empty()) return;
  out_.Write(pending_);
  atLineStart_ = pending_.back() == '\n';
  pending_.clear();
}

// The answer ends with a line end typed, so what follows starts a line.
bool QuietConsole::ReadLine(std::string& answer) {
  Flush();
  atLineStart_ = true;
  return out_.ReadLine(answer);
}

bool QuietConsole::ReadSecretLine(std::string& answer) {
  Flush();
  atLineStart_ = true;
  return out_.ReadSecretLine(answer);
}

}  // namespace folio
