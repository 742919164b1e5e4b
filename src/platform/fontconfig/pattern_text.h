// A fontconfig pattern as lines of text and back, exactly: every value of every property
// with its type, doubles by their bits, character sets leaf by leaf. Nothing here reads
// fontconfig's configuration, so a pattern read back needs no FcInit.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tk::fc {

// Appends `p` as lines: "face", one line per value (a character set adds a line per leaf),
// "end". False, with nothing appended, where a value has no text form (a FreeType face).
bool WritePattern(const FcPattern* p, std::string& out);

// Percent-encodes spaces, control bytes and '%', so that a field never holds a separator.
std::string Encode(std::string_view raw);
// The inverse; false on a malformed escape.
bool Decode(std::string_view text, std::string& raw);

// Splits text into lines and reads them in order; every read checks what it reads.
class Lines {
 public:
  explicit Lines(std::string_view text);
  bool AtEnd() const { return at_ >= lines_.size(); }
  // The next line's fields, split at single spaces; empty at the end. Valid until the next
  // call (the fields themselves point into the text).
  const std::vector<std::string_view>& Next();
  // The next line as it stands.
  std::string_view NextRaw() { return AtEnd() ? std::string_view() : lines_[at_++]; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t at_ = 0;
  std::vector<std::string_view> fields_;
};

// Reads a pattern that WritePattern wrote, its "face" line already taken. A new pattern
// owned by the caller, or nullptr on any fault.
FcPattern* ReadPattern(Lines& lines);

}  // namespace tk::fc
