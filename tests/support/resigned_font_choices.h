// Kept font choices with their checks made again, as a writer who knows the format would
// make them: for the tests and the fuzzer, whose damage has to be caught by what the values
// say rather than by the checks.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fontconfig/kept_checks.h"

namespace fontchoices {

// `text` with every check made again; lines that are not what the writer writes stay.
inline std::string Resigned(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::string out, identities, context;
  bool inAnswers = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (!inAnswers && line.rfind("identities ", 0) == 0) {
      line = "identities " + tk::fc::AnswerCheck("", "", identities);
      inAnswers = true;
    } else if (!inAnswers && i > 0) {
      identities += line + '\n';
    } else if (line.rfind("context ", 0) == 0) {
      context = line.substr(8);
    } else if (line.rfind("request ", 0) == 0) {
      // "request <request> <count> <check>", as the writer writes it; else left alone.
      const std::size_t last = line.rfind(' ');
      const std::size_t countAt = last > 8 ? line.rfind(' ', last - 1) : std::string::npos;
      const std::string count = countAt > 8 && countAt != std::string::npos
                                    ? line.substr(countAt + 1, last - countAt - 1)
                                    : std::string();
      if (!count.empty() && count.size() <= 7 &&
          count.find_first_not_of("0123456789") == std::string::npos) {
        const std::string request = line.substr(8, countAt - 8);
        const std::size_t n = std::stoul(count);
        std::string block;
        for (std::size_t j = i + 1; j <= i + n && j < lines.size(); ++j) block += lines[j] + '\n';
        line = line.substr(0, last + 1) + tk::fc::AnswerCheck(context, request, block);
      }
    }
    out += line;
    if (i + 1 < lines.size() || (!text.empty() && text.back() == '\n')) out += '\n';
  }
  return out;
}

}  // namespace fontchoices
