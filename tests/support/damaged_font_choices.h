// Kept font choices damaged in the ways a disk, a crash or a hostile hand damages them, for
// the X11 and Wayland tests alike: each start must open the same faces as a clean one, end
// well within a limit that only a hang exceeds, and leave the clean file behind.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/fontconfig/font_choices.h"
#include "platform/fontconfig/kept_checks.h"
#include "platform/fontconfig/pattern_text.h"
#include "support/font_choices_fixture.h"
#include "support/resigned_font_choices.h"

namespace fontchoices {

// A start that blocks on a FIFO or crashes shows here; a sound one takes well under 1 s.
constexpr int kStartLimitMs = 10000;

// The bits of a double as the file writes them.
inline std::string Bits(double d) {
  // The bits are copied, not converted, and written in hex without leading zeros: 11.0 gives
  // 4026000000000000 and 0.0 gives 0.
  std::uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  char buf[24];
  std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(u));
  return buf;
}

struct Damage {
  const char* what;
  // Damages the clean file `text` at `file`, in the test's setting `t`.
  std::function<void(Setting& t, const fs::path& file, const std::string& text)> make;
};

// The search takes in the newline before the word, so a match inside a line does not count, and at
// + 1 keeps that newline in the first half. `lines` must end in a newline of its own. With no such
// line, npos + 1 is 0 and `lines` goes in front of the text.
inline std::string BeforeIdentities(const std::string& text, const std::string& lines) {
  const std::size_t at = text.find("\nidentities ");
  return text.substr(0, at + 1) + lines + text.substr(at + 1);
}

inline const std::vector<Damage>& Damages() {
  static const std::vector<Damage> table = {
      {"a negative face index",
       [](Setting&, const fs::path& file, const std::string& text) {
         // Resigned makes the checks fit the changed text, so the start cannot turn the file down
         // for its checks and has to deal with the index itself.
         WriteFile(file, Resigned(Replaced(text, "v index i 0\n", "v index i -1\n")));
       }},
      {"a face index past the file's faces",
       [](Setting&, const fs::path& file, const std::string& text) {
         WriteFile(file, Resigned(Replaced(text, "v index i 0\n", "v index i 7\n")));
       }},
      {"a FIFO at the file's name",
       [](Setting&, const fs::path& file, const std::string&) {
         // mkfifo fails on a name already taken. Opening a FIFO for reading blocks until a writer
         // comes, and none does here.
         fs::remove(file);
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
       }},
      {"a FIFO as a kept face's file",
       [](Setting& t, const fs::path& file, const std::string& text) {
         // In a directory of its own, recorded as a font directory, which fontconfig itself
         // does not scan (it would block on the FIFO as well).
         const fs::path dir = t.tmp_ / "fifo-fonts", fifo = dir / "ipag.ttf";
         fs::create_directories(dir);
         ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         const std::string face = tk::fc::Encode((t.tmp_ / "fonts" / "ipag.ttf").string());
         std::string damaged = text;
         // Searching from the start again comes to an end, because a replaced line names the FIFO
         // and no longer matches.
         for (std::size_t at;
              (at = damaged.find("v file s " + face + '\n')) != std::string::npos;) {
           // 9 is the length of "v file s ", so just the path is exchanged.
           damaged.replace(at + 9, face.size(), tk::fc::Encode(fifo.string()));
         }
         damaged = BeforeIdentities(damaged, tk::fc::IdentityLine('f', fifo.string()) + '\n' +
                                                 tk::fc::IdentityLine('d', dir.string()) + '\n');
         WriteFile(file, Resigned(damaged));
       }},
      {"a pixel size with one bit flipped",
       [](Setting&, const fs::path& file, const std::string& text) {
         // 11.0 is 4026000000000000 and 22.0 is 4036000000000000, one bit apart. The text is not
         // resigned here, so its checks no longer fit it.
         WriteFile(file, Replaced(text, "v pixelsize d " + Bits(11) + '\n',
                                  "v pixelsize d " + Bits(22) + '\n'));
       }},
      {"a pixel size changed and the checks made again",
       [](Setting&, const fs::path& file, const std::string& text) {
         WriteFile(file, Resigned(Replaced(text, "v pixelsize d " + Bits(11) + '\n',
                                           "v pixelsize d " + Bits(22) + '\n')));
       }},
      {"a pixel size a hair off and the checks made again",
       [](Setting&, const fs::path& file, const std::string& text) {
         // nextafter moves 11.0 by its last bit, to 4026000000000001, which a comparison with a
         // tolerance would let through.
         WriteFile(file,
                   Resigned(Replaced(text, "v pixelsize d " + Bits(11) + '\n',
                                     "v pixelsize d " + Bits(std::nextafter(11.0, 12.0)) + '\n')));
       }},
      {"a huge pixel size",
       [](Setting&, const fs::path& file, const std::string& text) {
         WriteFile(file, Resigned(Replaced(text, "v pixelsize d " + Bits(11) + '\n',
                                           "v pixelsize d " + Bits(1e4) + '\n')));
       }},
      {"a second pixel size behind the first",
       [](Setting&, const fs::path& file, const std::string& text) {
         // The first value stays right, so looking at that one alone would find nothing amiss.
         WriteFile(file, Resigned(Replaced(
                             text, "v pixelsize d " + Bits(11) + '\n',
                             "v pixelsize d " + Bits(11) + "\nv pixelsize d " + Bits(1e4) + '\n')));
       }},
      {"an enormous transformation",
       [](Setting&, const fs::path& file, const std::string& text) {
         WriteFile(file, Resigned(Replaced(
                             text, "v index i 0\n",
                             "v index i 0\nv matrix m " + Bits(1e6) + " 0 0 " + Bits(1e6) + '\n')));
       }},
      {"a weight out of fontconfig's range",
       [](Setting&, const fs::path& file, const std::string& text) {
         // -3e9 lies below the smallest 32-bit int as well, so it does not fit into one.
         WriteFile(file, Resigned(Replaced(text, "v weight d " + Bits(80) + '\n',
                                           "v weight d " + Bits(-3e9) + '\n')));
       }},
      {"a file just under 8 MiB of junk",
       [](Setting&, const fs::path& file, const std::string& text) {
         // The first line is kept and the rest is 37-byte pairs of lines. The loop stops between
         // 80 and 44 bytes short of 8 MiB (8388608).
         std::string junk = text.substr(0, text.find('\n') + 1);
         while (junk.size() < (8u << 20) - 80) junk += "request junk 1 0123456789abcdef\nface\n";
         WriteFile(file, junk);
       }},
      {"junk entries under keys no request makes",
       [](Setting&, const fs::path& file, const std::string& text) {
         // The context line is copied without its newline and repeated after the text, so the junk
         // stands under a context the file already has. The last entry is a well-formed request,
         // but under another context and with no face; taking it would leave Arial without one.
         const std::size_t at = text.find("\ncontext ") + 1;
         const std::string context = text.substr(at, text.find('\n', at) - at);
         std::string junk;
         for (int i = 0; i < 40; ++i) {
           junk += "request junk%20" + std::to_string(i) + " 2 0\nface\nend\n";
         }
         junk += "context other\nrequest " + tk::fc::Encode(tk::fc::Request("Arial", 12, 400)) +
                 " 1 0\nnoface\n";
         WriteFile(file, Resigned(text + context + '\n' + junk));
       }},
      {"an entry cut short",
       [](Setting&, const fs::path& file, const std::string& text) {
         // Cuts in the middle of the last entry: one that starts at 1000 in a text of 1100 bytes
         // leaves 1050.
         const std::size_t last = text.rfind("\nrequest ");
         WriteFile(file, text.substr(0, last + (text.size() - last) / 2));
       }},
      {"a temporary file left over by a writer that died",
       [](Setting&, const fs::path& file, const std::string& text) {
         // Nothing stands under the real name, so the start has to do without kept choices and not
         // take up the fragment beside it.
         fs::remove(file);
         WriteFile(file.parent_path() / ".font-choices-Ab12Cd", text.substr(0, 100));
       }},
  };
  return table;
}

}  // namespace fontchoices
