// What the walker says: one of forty phrases, or the time of day.
#pragma once

#include <string>

namespace mod_Talk {

// Reseeds the generator from the clock, draws once and answers a phrase or the time.
std::string PickPhrase();

}  // namespace mod_Talk
