#include "platform/fontconfig/font_choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/fontconfig/cache_file.h"
#include "platform/fontconfig/font_names.h"
#include "platform/fontconfig/kept_checks.h"
#include "platform/fontconfig/pattern_text.h"

namespace tk::fc {
namespace {

constexpr std::string_view kHeader = "sanpo font choices 2";
// One request with a Japanese face behind it is some 17 KB (its character set most of it),
// and the program asks for a handful of fonts: what eight contexts need, and far below
// what would slow a start down.
constexpr off_t kMaxFileBytes = 512 << 10;
constexpr off_t kMaxConfigBytes = 8 << 20;  // a configuration file of fontconfig's
constexpr std::size_t kMaxContexts = 8;
constexpr std::size_t kMaxRequestsPerContext = 16;
constexpr double kMaxRequestPixels = 512;
constexpr int kMaxRequestWeight = 1000;

// Where an answer is kept: its context, a line break (which neither holds), the request.
std::string Key(const std::string& context, const std::string& request) {
  return context + '\n' + request;
}

// The variables fontconfig reads to find, parse and apply its configuration.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE",
                                        "FONTCONFIG_PATH",
                                        "FONTCONFIG_SYSROOT",
                                        "FC_LANG",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "LANG",
                                        "LANGUAGE",
                                        "HOME",
                                        "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME",
                                        "XDG_DATA_DIRS",
                                        "XDG_CURRENT_DESKTOP"};

// Roles of a recorded path: a chosen font file, a font directory, anything else.
constexpr char kFontFile = 'f', kFontDir = 'd', kOther = 'o';

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v == nullptr ? std::string() : std::string(v);
}

std::string Home() {
  const std::string home = Env("HOME");
  return home.rfind('/', 0) == 0 ? home : std::string();
}

// An XDG base directory: the variable when it holds an absolute path, else HOME/fallback.
std::string XdgDir(const char* variable, const char* fallback) {
  const std::string v = Env(variable);
  if (v.rfind('/', 0) == 0) return v;
  const std::string home = Home();
  return home.empty() ? std::string() : home + '/' + fallback;
}

std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The files and directories a configuration file names in its <include>, <dir> and
// <cachedir> elements, resolved the ways fontconfig may resolve them: a path that is
// missing today counts too, since creating it would change the answers.
void NamedPaths(const std::string& file, std::set<std::string>& out) {
  std::string text;
  if (!ReadRegular(file, text, kMaxConfigBytes, true)) return;
  for (const char* element : {"include", "dir", "cachedir"}) {
    const std::string open = std::string("<") + element;
    const std::string close = std::string("</") + element + ">";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const std::size_t tagEnd = text.find('>', at);
      const char after = at + open.size() < text.size() ? text[at + open.size()] : '\0';
      if (tagEnd == std::string::npos ||
          (after != '>' && after != ' ' && after != '\t' && after != '\n' && after != '\r')) {
        continue;
      }
      const std::size_t end = text.find(close, tagEnd);
      if (end == std::string::npos) continue;
      const std::string tag = text.substr(at, tagEnd - at);
      std::string name = text.substr(tagEnd + 1, end - tagEnd - 1);
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
        name.erase(0, 1);
      }
      if (name.empty()) continue;
      if (tag.find("prefix=\"xdg\"") != std::string::npos) {
        const std::string base =
            std::string(element) == "include" ? XdgDir("XDG_CONFIG_HOME", ".config")
            : std::string(element) == "dir"   ? XdgDir("XDG_DATA_HOME", ".local/share")
                                              : XdgDir("XDG_CACHE_HOME", ".cache");
        if (!base.empty()) out.insert(base + '/' + name);
      } else if (name[0] == '/') {
        out.insert(name);
      } else if (name[0] == '~') {
        if (!Home().empty()) out.insert(Home() + name.substr(1));
      } else {
        out.insert(DirName(file) + '/' + name);
        std::string path = Env("FONTCONFIG_PATH");
        for (std::size_t from = 0; !path.empty() && from <= path.size();) {
          const std::size_t colon = std::min(path.find(':', from), path.size());
          if (colon > from) out.insert(path.substr(from, colon - from) + '/' + name);
          from = colon + 1;
        }
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr) out.insert(std::string(cwd) + '/' + name);
      }
    }
  }
}

void AddAll(FcStrList* list, std::set<std::string>& out) {
  if (list == nullptr) return;
  while (FcChar8* s = FcStrListNext(list)) out.insert(reinterpret_cast<const char*>(s));
  FcStrListDone(list);
}

std::string FileOf(const FcPattern* p) {
  FcChar8* file = nullptr;
  if (p == nullptr || FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(file);
}

// A path that names a font for FreeType to open: absolute, without "." or ".." parts.
bool PlainAbsolute(const std::string& path) {
  if (path.rfind('/', 0) != 0) return false;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t next = std::min(path.find('/', at + 1), path.size());
    const std::string part = path.substr(at + 1, next - at - 1);
    if (part == "." || part == "..") return false;
    at = next;
  }
  return true;
}

}  // namespace

std::string Request(const std::string& designName, double pixels, int weight) {
  std::string request = designName + " ->";
  const std::vector<std::string> candidates = FontCandidates(designName);
  for (const std::string& c : candidates) request += ' ' + c + ',';
  request += ' ' + JapaneseFacePattern(candidates);
  return request + ' ' + std::to_string(pixels) + " px " + std::to_string(weight);
}

namespace {

// Whether `request` is one that Request makes, and the pixels it asks for.
bool OursRequest(const std::string& request, double& pixels) {
  // designName -> candidates..., Japanese pattern, then "<pixels> px <weight>".
  const std::size_t arrow = request.find(" ->");
  const std::size_t weightAt = request.rfind(' ');
  const std::size_t unitAt = weightAt == std::string::npos || weightAt < 3
                                 ? std::string::npos
                                 : request.rfind(" px ", weightAt - 3);
  const std::size_t pixelsAt = unitAt == std::string::npos || unitAt == 0
                                   ? std::string::npos
                                   : request.rfind(' ', unitAt - 1);
  if (arrow == std::string::npos || pixelsAt == std::string::npos || pixelsAt < arrow) {
    return false;
  }
  const char* const text = request.data();
  double px = 0;
  int weight = 0;
  const auto p = std::from_chars(text + pixelsAt + 1, text + unitAt, px);
  const auto w = std::from_chars(text + weightAt + 1, text + request.size(), weight);
  if (p.ec != std::errc() || p.ptr != text + unitAt || w.ec != std::errc() ||
      w.ptr != text + request.size() || !(px >= 1 && px <= kMaxRequestPixels) ||
      px != std::floor(px) || weight < 1 || weight > kMaxRequestWeight) {
    return false;
  }
  pixels = px;
  return Request(request.substr(0, arrow), px, weight) == request;
}

}  // namespace

std::string IdentityLine(char role, const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::string("absent ") + role + ' ' + Encode(path);
  std::string line = std::string("stat ") + role + ' ' + Encode(path);
  for (const long long v :
       {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
        static_cast<long long>(st.st_mode), static_cast<long long>(st.st_size),
        static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
        static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)}) {
    line += ' ' + std::to_string(v);
  }
  return line;
}

FontChoices::FontChoices(std::string name, std::string context) {
  const std::string cache = XdgDir("XDG_CACHE_HOME", ".cache");
  // One file for each program and window system: the program's name reaches the match.
  const std::string program = Encode(program_invocation_short_name);
  if (!cache.empty() && program != "." && program != "..") {
    path_ = cache + "/sanpo/font-choices-" + name + '-' + program;
  }
  // The first line says which window system's choices these are and how it decides them.
  kind_ = Encode(context.substr(0, context.find('\n')) + '\n');
  context += " fontconfig " + std::to_string(FcGetVersion());
  for (const char* v : kEnvironment) {
    const char* value = std::getenv(v);
    context.append(" ").append(v);
    if (value != nullptr) context.append("=").append(value);
  }
  // Not " program ": compiled into an immediate, the word reads "programM" in the binary,
  // which Debian's package check takes for a misspelling.
  programTail_ = Encode(" invoked-as " + program);
  context_ = Encode(context) + programTail_;  // no spaces or line breaks
}

FontChoices::~FontChoices() = default;

bool FontChoices::OursContext(const std::string& context) const {
  return context.rfind(kind_, 0) == 0 && context.size() >= programTail_.size() &&
         context.compare(context.size() - programTail_.size(), std::string::npos, programTail_) ==
             0;
}

void FontChoices::Load() {
  loaded_ = true;
  std::string text;
  if (path_.empty() || !ReadRegular(path_, text, kMaxFileBytes, false)) return;
  Read(text, true);
  if (!dropped_) return;
  // What was left out goes from the file now, since a start that finds all it asks for
  // writes nothing. The identities were just found to hold, so fontconfig need not be
  // asked for them.
  DropImplausible(true);
  if (!kept_.empty()) Write(Text(readIdentities_));
}

void FontChoices::Read(std::string_view text, bool statNow) {
  loaded_ = true;
  dropped_ = false;
  kept_.clear();
  fontFiles_.clear();
  fontDirs_.clear();
  readIdentities_.clear();
  Lines lines(text);
  if (lines.NextRaw() != kHeader) return;
  // Each path must look now as it looked when the answers were kept.
  std::string identities;
  for (;;) {
    if (lines.AtEnd()) return;
    const std::string_view line = lines.NextRaw();
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    if (word == "identities") {
      if (rest != AnswerCheck("", "", identities)) return;
      readIdentities_ = std::move(identities);
      break;
    }
    if ((word != "stat" && word != "absent") || rest.size() <= 2 || rest[1] != ' ') return;
    const std::size_t pathEnd = std::min(rest.find(' ', 2), rest.size());
    std::string path;
    if (!Decode(rest.substr(2, pathEnd - 2), path) || path.empty()) return;
    if (statNow && IdentityLine(rest[0], path) != line) return;
    if (word == "stat" && rest[0] == kFontFile) fontFiles_.insert(path);
    if (word == "stat" && rest[0] == kFontDir) fontDirs_.push_back(path);
    identities.append(line) += '\n';
  }
  // Then the answers, each with a check of its own: a damaged one is left out, and the
  // first line that is not an answer ends the reading, keeping those before it.
  std::string context;  // encoded, as context_
  bool contextOurs = false;
  std::map<std::string, std::size_t> requestsOf;
  while (!lines.AtEnd()) {
    const auto& f = lines.Next();
    if (f.size() == 2 && f[0] == "context" && !f[1].empty()) {
      context = f[1];
      contextOurs = OursContext(context);
      continue;
    }
    std::size_t count = 0;
    if (f.size() != 4 || f[0] != "request" || context.empty() || f[2].size() > 7 ||
        std::from_chars(f[2].data(), f[2].data() + f[2].size(), count).ptr !=
            f[2].data() + f[2].size()) {
      dropped_ = true;
      return;
    }
    const std::string encoded(f[1]), check(f[3]);
    std::string block;
    for (std::size_t i = 0; i < count; ++i) {
      if (lines.AtEnd()) {
        dropped_ = true;  // cut short
        return;
      }
      block.append(lines.NextRaw()) += '\n';
    }
    std::string request;
    double pixels = 0;
    if (contextOurs && check == AnswerCheck(context, encoded, block) && Decode(encoded, request) &&
        OursRequest(request, pixels) && ++requestsOf[context] <= kMaxRequestsPerContext) {
      kept_[Key(context, request)] = std::move(block);
    } else {
      dropped_ = true;
    }
  }
}

bool FontChoices::ReadAnswers(const std::string& block, double pixels, bool recordedFilesOnly,
                              std::vector<FcPattern*>& out) {
  Lines lines(block);
  bool ok = true;
  while (ok && !lines.AtEnd()) {
    const auto& f = lines.Next();
    if (f.size() == 1 && f[0] == "noface") {
      out.push_back(nullptr);
      continue;
    }
    FcPattern* p = f.size() == 1 && f[0] == "face" ? ReadPattern(lines) : nullptr;
    ok = p != nullptr;
    if (!ok) break;
    out.push_back(p);
    // Only a recorded font file, still as it was, under a recorded font directory.
    const std::string file = FileOf(p);
    ok = PlainAbsolute(file);
    if (ok && recordedFilesOnly) {
      bool under = false;
      for (const std::string& dir : fontDirs_) {
        under = under || (file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 &&
                          file[dir.size()] == '/');
      }
      ok = fontFiles_.count(file) == 1 && under;
    }
    ok = ok && PlausibleAnswer(p, pixels, faces_);
  }
  ok = ok && !out.empty() && out[0] != nullptr;
  if (!ok) {
    for (FcPattern* p : out) {
      if (p != nullptr) FcPatternDestroy(p);
    }
    out.clear();
  }
  return ok;
}

std::vector<FcPattern*> FontChoices::Find(const std::string& request) {
  if (!loaded_) Load();
  std::vector<FcPattern*> out;
  const auto it = kept_.find(Key(context_, request));
  double pixels = 0;
  if (it == kept_.end() || !OursRequest(request, pixels)) return out;
  // An answer that fails its checks is dropped as a stale one is.
  if (!ReadAnswers(it->second, pixels, true, out)) kept_.erase(it);
  return out;
}

void FontChoices::Forget() {
  loaded_ = true;
  kept_.clear();
  fontFiles_.clear();
  fontDirs_.clear();
}

std::string FontChoices::Identities() const {
  std::set<std::string> config, named, fontDirs, fontFiles;
  AddAll(FcConfigGetConfigFiles(nullptr), config);
  AddAll(FcConfigGetFontDirs(nullptr), fontDirs);
  // A directory of configuration files is named by the <include> that reads it.
  for (const std::string& file : config) NamedPaths(file, named);
  for (const auto& [request, block] : kept_) {
    Lines lines(block);
    while (!lines.AtEnd()) {
      const auto& f = lines.Next();
      if (f.size() == 4 && f[0] == "v" && f[1] == FC_FILE && f[2] == "s") {
        std::string file;
        if (Decode(f[3], file)) fontFiles.insert(file);
      }
    }
  }
  std::string out;
  for (const std::string& p : fontFiles) out += IdentityLine(kFontFile, p) + '\n';
  for (const std::string& p : fontDirs) out += IdentityLine(kFontDir, p) + '\n';
  for (const std::string& p : config) out += IdentityLine(kOther, p) + '\n';
  for (const std::string& p : named) {
    if (config.count(p) == 0 && fontDirs.count(p) == 0) out += IdentityLine(kOther, p) + '\n';
  }
  return out;
}

std::string FontChoices::Text(const std::string& identities) const {
  std::string text = std::string(kHeader) + '\n' + identities + "identities " +
                     AnswerCheck("", "", identities) + '\n';
  std::string current = "\n";  // no context has a line break: it is encoded
  for (const auto& [k, lines] : kept_) {
    const std::size_t cut = k.find('\n');
    if (k.compare(0, cut, current) != 0) {
      current = k.substr(0, cut);
      text += "context " + current + '\n';
    }
    std::size_t count = 0;
    for (const char c : lines) count += c == '\n';
    const std::string request = Encode(k.substr(cut + 1));
    text += "request " + request + ' ' + std::to_string(count) + ' ' +
            AnswerCheck(current, request, lines) + '\n' + lines;
  }
  return text;
}

void FontChoices::Keep(const std::string& request, const std::vector<const FcPattern*>& patterns) {
  if (!loaded_) Load();
  double pixels = 0;
  if (path_.empty() || patterns.empty() || !OursRequest(request, pixels)) return;
  std::string block;
  for (const FcPattern* p : patterns) {
    if (p == nullptr) {
      block += "noface\n";
    } else if (!PlainAbsolute(FileOf(p)) || !WritePattern(p, block)) {
      return;  // an answer without a font file of its own is not kept
    }
  }
  // Only answers that pass the checks a start makes are written, this one included.
  const std::string key = Key(context_, request);
  kept_[key] = block;
  DropImplausible(false);
  if (kept_.count(key) == 0) return;
  // The answers of a few contexts (displays at another resolution, say) stay side by side;
  // past that, or past the size a reader accepts, only this one's.
  const std::string mine = context_ + '\n';
  auto onlyMine = [&] {
    std::erase_if(kept_, [&](const auto& e) { return e.first.rfind(mine, 0) != 0; });
  };
  std::set<std::string> contexts;
  for (const auto& [k, lines] : kept_) contexts.insert(k.substr(0, k.find('\n')));
  if (contexts.size() > kMaxContexts) onlyMine();
  const std::string identities = Identities();
  std::string text = Text(identities);
  if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) {
    onlyMine();
    text = Text(identities);
  }
  Write(text);
}

void FontChoices::DropImplausible(bool recordedFilesOnly) {
  std::erase_if(kept_, [&](const auto& e) {
    std::vector<FcPattern*> answers;
    double pixels = 0;
    const std::size_t cut = e.first.find('\n');
    const bool ok = OursRequest(e.first.substr(cut + 1), pixels) &&
                    ReadAnswers(e.second, pixels, recordedFilesOnly, answers);
    for (FcPattern* p : answers) {
      if (p != nullptr) FcPatternDestroy(p);
    }
    return !ok;
  });
}

void FontChoices::Write(const std::string& text) {
  if (text.size() > static_cast<std::size_t>(kMaxFileBytes)) return;
  const std::string dir = DirName(path_);
  mkdir(DirName(dir).c_str(), 0700);  // the cache directory itself, where it is missing
  mkdir(dir.c_str(), 0700);
  WriteAtomically(path_, text);
}

}  // namespace tk::fc
