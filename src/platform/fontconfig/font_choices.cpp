#include "platform/fontconfig/font_choices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/font_names.h"
#include "platform/fontconfig/pattern_text.h"

namespace tk::fc {
namespace {

constexpr std::string_view kHeader = "sanpo font choices 1";
constexpr off_t kMaxFileBytes = 8 << 20;  // a few faces' character sets are some 100 KB
constexpr std::size_t kMaxContexts = 8;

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

std::string StatLine(char role, const std::string& path) {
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

// Reads a file of at most kMaxFileBytes; `follow` says whether it may be a symbolic link
// (a configuration file may, our own file may not).
bool ReadWhole(const std::string& path, std::string& text, bool follow) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
  if (ok) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (ok && got < text.size()) {
      const ssize_t n = read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) got += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return ok;
}

// The files and directories a configuration file names in its <include>, <dir> and
// <cachedir> elements, resolved the ways fontconfig may resolve them: a path that is
// missing today counts too, since creating it would change the answers.
void NamedPaths(const std::string& file, std::set<std::string>& out) {
  std::string text;
  if (!ReadWhole(file, text, true)) return;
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

bool WriteAtomically(const std::string& path, const std::string& text) {
  const std::string dir = DirName(path);
  std::string temp = dir + "/.font-choices-XXXXXX";
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string Request(const std::string& designName, double pixels, int weight) {
  std::string request = designName + " ->";
  const std::vector<std::string> candidates = FontCandidates(designName);
  for (const std::string& c : candidates) request += ' ' + c + ',';
  request += ' ' + JapaneseFacePattern(candidates);
  return request + ' ' + std::to_string(pixels) + " px " + std::to_string(weight);
}

FontChoices::FontChoices(std::string name, std::string context) {
  const std::string cache = XdgDir("XDG_CACHE_HOME", ".cache");
  // One file for each program and window system: the program's name reaches the match.
  const std::string program = Encode(program_invocation_short_name);
  if (!cache.empty() && program != "." && program != "..") {
    path_ = cache + "/sanpo/font-choices-" + name + '-' + program;
  }
  context += " fontconfig " + std::to_string(FcGetVersion());
  for (const char* v : kEnvironment) {
    const char* value = std::getenv(v);
    context.append(" ").append(v);
    if (value != nullptr) context.append("=").append(value);
  }
  context_ = Encode(context + " program " + program);  // no spaces or line breaks
}

void FontChoices::Load() {
  loaded_ = true;
  std::string text;
  if (path_.empty() || !ReadWhole(path_, text, false)) return;
  Lines lines(text);
  if (lines.NextRaw() != kHeader) return;
  std::string context;  // encoded, as context_
  bool inContext = false;
  std::map<std::string, std::string> kept;
  std::set<std::string> fontFiles;
  std::vector<std::string> fontDirs;
  while (!lines.AtEnd()) {
    const std::string_view line = lines.NextRaw();
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
    const std::size_t pathEnd = std::min(rest.find(' ', 2), rest.size());
    if ((word == "stat" || word == "absent") && rest.size() > 2 && rest[1] == ' ') {
      // Each path must look now as it looked when the answers were kept.
      std::string path;
      if (!Decode(rest.substr(2, pathEnd - 2), path) || path.empty()) return;
      if (StatLine(rest[0], path) != line) return;
      if (word == "stat" && rest[0] == kFontFile) fontFiles.insert(path);
      if (word == "stat" && rest[0] == kFontDir) fontDirs.push_back(path);
    } else if (word == "context") {
      // The answers that follow were given in this context.
      if (rest.empty() || rest.find(' ') != std::string_view::npos) return;
      context = rest;
      inContext = true;
    } else if (word == "request" && inContext) {
      // The request, then how many lines of patterns follow.
      const std::size_t gap = rest.rfind(' ');
      std::string request;
      std::size_t count = 0;
      if (gap == std::string_view::npos || !Decode(rest.substr(0, gap), request)) return;
      for (const char c : rest.substr(gap + 1)) {
        if (c < '0' || c > '9' || count > 1'000'000) return;
        count = count * 10 + static_cast<std::size_t>(c - '0');
      }
      std::string& block = kept[Key(context, request)];
      for (std::size_t i = 0; i < count; ++i) {
        if (lines.AtEnd()) return;
        block.append(lines.NextRaw()) += '\n';
      }
    } else {
      return;
    }
  }
  kept_ = std::move(kept);
  fontFiles_ = std::move(fontFiles);
  fontDirs_ = std::move(fontDirs);
}

std::vector<FcPattern*> FontChoices::Find(const std::string& request) {
  if (!loaded_) Load();
  std::vector<FcPattern*> out;
  const auto it = kept_.find(Key(context_, request));
  if (it == kept_.end()) return out;
  Lines lines(it->second);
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
    ok = PlainAbsolute(file) && fontFiles_.count(file) == 1;
    bool under = false;
    for (const std::string& dir : fontDirs_) {
      under = under || (file.size() > dir.size() && file.compare(0, dir.size(), dir) == 0 &&
                        file[dir.size()] == '/');
    }
    ok = ok && under;
  }
  if (!ok || out.empty()) {
    for (FcPattern* p : out) {
      if (p != nullptr) FcPatternDestroy(p);
    }
    out.clear();
    Forget();
  }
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
  for (const std::string& p : fontFiles) out += StatLine(kFontFile, p) + '\n';
  for (const std::string& p : fontDirs) out += StatLine(kFontDir, p) + '\n';
  for (const std::string& p : config) out += StatLine(kOther, p) + '\n';
  for (const std::string& p : named) {
    if (config.count(p) == 0 && fontDirs.count(p) == 0) out += StatLine(kOther, p) + '\n';
  }
  return out;
}

void FontChoices::Keep(const std::string& request, const std::vector<const FcPattern*>& patterns) {
  if (!loaded_) Load();
  if (path_.empty() || patterns.empty()) return;
  std::string block;
  for (const FcPattern* p : patterns) {
    if (p == nullptr) {
      block += "noface\n";
    } else if (!PlainAbsolute(FileOf(p)) || !WritePattern(p, block)) {
      return;  // an answer without a font file of its own is not kept
    }
  }
  const std::string key = Key(context_, request);
  kept_[key] = block;
  // The answers of a few contexts (displays at another resolution, say) stay side by side;
  // past that, only this one's.
  std::set<std::string> contexts;
  for (const auto& [k, lines] : kept_) contexts.insert(k.substr(0, k.find('\n')));
  if (contexts.size() > kMaxContexts) {
    const std::string mine = context_ + '\n';
    std::erase_if(kept_, [&](const auto& e) { return e.first.rfind(mine, 0) != 0; });
  }
  std::string text = std::string(kHeader) + '\n' + Identities();
  std::string current = "\n";  // no context has a line break: it is encoded
  for (const auto& [k, lines] : kept_) {
    const std::size_t cut = k.find('\n');
    if (k.compare(0, cut, current) != 0) {
      current = k.substr(0, cut);
      text += "context " + current + '\n';
    }
    std::size_t count = 0;
    for (const char c : lines) count += c == '\n';
    text += "request " + Encode(k.substr(cut + 1)) + ' ' + std::to_string(count) + '\n' + lines;
  }
  const std::string dir = DirName(path_);
  mkdir(DirName(dir).c_str(), 0700);  // the cache directory itself, where it is missing
  mkdir(dir.c_str(), 0700);
  WriteAtomically(path_, text);
}

}  // namespace tk::fc
