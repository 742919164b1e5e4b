// What fontconfig chose for the program's few font requests, kept across runs in the
// user's cache directory, so that a start whose answers are kept opens its faces without
// fontconfig reading its configuration (some 27 million instructions, most of start-up).
//
// The file is keyed by everything that could change an answer: the request itself, the
// window system's context (its defaults, as they reach the match, and its version),
// fontconfig's version and the environment it reads, and the identity (device, inode, size, times)
// of every configuration file and directory fontconfig read, every file or directory a
// configuration names (present or not), the font directories and the chosen font files. Any doubt
// (no file, a damaged or stale one, a face that fails to open) costs only a start through
// fontconfig, which writes the file again. The file is outside input: it is opened without
// blocking and read only as a regular file of a bounded size; every answer carries a check of
// its own lines and is used only when its values are ones fontconfig could have given for the
// request; it can name nothing but a regular font file, under a recorded font directory, for
// FreeType to open read-only. Only answers that pass are written back.
#pragma once

#include <fontconfig/fontconfig.h>

#include "platform/fontconfig/kept_checks.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tk::fc {

// A font request as the fontconfig desktops ask it: the design's name, the families in the
// order tried, the Japanese pattern behind them, the size in pixels and the weight.
std::string Request(const std::string& designName, double pixels, int weight);

// The line that records `path` as it is now ("stat" with its device, inode, mode, size and
// times, or "absent"), in the role `role` ('f' a chosen font file, 'd' a font directory,
// 'o' anything else). A start uses the kept answers only while every line still holds.
std::string IdentityLine(char role, const std::string& path);

class FontChoices {
 public:
  // `name` names the file in the cache directory; `context` is what the window system adds
  // to a match (its defaults as text, its version).
  FontChoices(std::string name, std::string context);
  FontChoices(const FontChoices&) = delete;
  FontChoices& operator=(const FontChoices&) = delete;
  ~FontChoices();

  // The patterns kept for `request`, new and owned by the caller (nullptr stands for "no
  // face"), in the order kept; empty when nothing usable is kept.
  std::vector<FcPattern*> Find(const std::string& request);
  // Keeps what fontconfig chose for `request` just now (its configuration is loaded by
  // then) beside the answers still valid, and writes the file again.
  void Keep(const std::string& request, const std::vector<const FcPattern*>& patterns);
  // Drops every kept answer (one of them let us down); the next Keep starts afresh.
  void Forget();

  // The file; empty where the user has no cache directory.
  const std::string& Path() const { return path_; }
  // The context as the file writes it, on its "context" line.
  const std::string& FileContext() const { return context_; }

  // Takes the answers that `text`, a file's content, holds in place of the file's; with
  // `statNow` false its identities are taken as they stand (for the fuzzer).
  void Read(std::string_view text, bool statNow);

 private:
  void Load();
  bool OursContext(const std::string& context) const;
  // The patterns of a kept answer, checked; false, with `out` empty, where one fails.
  bool ReadAnswers(const std::string& block, double pixels, bool recordedFilesOnly,
                   std::vector<FcPattern*>& out);
  std::string Identities() const;  // the stat lines for fontconfig's state now
  std::string Text(const std::string& identities) const;  // the file to write
  // Leaves out the answers that fail the checks a start makes.
  void DropImplausible(bool recordedFilesOnly);
  void Write(const std::string& text);

  std::string path_;
  std::string context_;      // encoded: one field of a line
  std::string kind_;         // encoded: how the window system decides, the first line
  std::string programTail_;  // encoded: the program's name, the last words

  bool loaded_ = false;
  bool dropped_ = false;                     // the file held answers that were left out
  std::string readIdentities_;               // the file's stat lines, found to hold
  std::map<std::string, std::string> kept_;  // context, line break, request -> its pattern lines
  std::set<std::string> fontFiles_;          // as recorded and found unchanged
  std::vector<std::string> fontDirs_;
  FaceCounts faces_;
};

}  // namespace tk::fc
