/*
 * Writes rectangles and traces as text, finds where two traces part, and moves traces to and from
 * files with one line of text per entry.
 */
#include "trace_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace parity {

std::string Text(const tk::PixelRect& r) {
  std::ostringstream out;
  out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom;
  return out.str();
}

std::string Text(const std::vector<tk::PixelRect>& rects) {
  std::string out = "[";
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (i > 0) out += ' ';
    out += Text(rects[i]);
  }
  return out + "]";
}

std::string FirstDifference(const Lines& expected, const std::string& expectedName,
                            const Lines& actual, const std::string& actualName) {
  const std::size_t common = std::min(expected.size(), actual.size());
  std::size_t at = 0;
  while (at < common && expected[at] == actual[at]) ++at;
  // A trace that is the beginning of the other also stops at `common`, so the sizes decide whether
  // they are equal.
  if (at == common && expected.size() == actual.size()) return {};

  std::ostringstream out;
  out << "the traces part at line " << at + 1 << " (" << expectedName << " has " << expected.size()
      << " lines, " << actualName << " " << actual.size() << ")\n";
  const std::size_t from = at >= 2 ? at - 2 : 0;
  for (std::size_t i = from; i < at; ++i) out << "  both: " << expected[i] << '\n';
  const auto side = [&](const Lines& lines, const std::string& name) {
    for (std::size_t i = at; i < std::min(lines.size(), at + 2); ++i) {
      out << "  " << name << ": " << lines[i] << '\n';
    }
    if (at >= lines.size()) out << "  " << name << ": (ends)\n";
  };
  side(expected, expectedName);
  side(actual, actualName);
  return out.str();
}

bool WriteLines(const std::string& path, const Lines& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << '\n';
  return static_cast<bool>(out);
}

Lines ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Lines lines;
  // getline drops the newline, and the one that ends the file adds no empty entry, so lines from
  // WriteLines come back as they were if none holds a newline itself.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace parity
