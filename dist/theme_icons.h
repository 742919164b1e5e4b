// The figure as the desktop's icon theme shows it at 16 and 48 pixels, in panels, menus and
// launchers: filled black inside a one-pixel cyan outline, so that it reads on a dark
// panel as well as on a light one. The form's own figure icon keeps its black 16-pixel
// image; these two are for the installed theme only. Drawn one string per pixel row in
// the figure icon's letters.
#pragma once

#include <array>
#include <string_view>

namespace theme_icons {

// The small figure with the outline round it, to the image's edges.
inline constexpr std::array<std::string_view, 16> kSmall = {
    ".CCCC...CCCC....",  //
    ".CKKC..CCKKCC...",  //
    ".CKKCC.CKKKKC...",  //
    ".CCKKCCCKKKKC...",  //
    "..CCKKCCKKKKC...",  //
    "...CCKKCCKKCCCC.",  //
    "....CCKKKKKKKKC.",  //
    ".....CCKKKKKCKC.",  //
    "......CKKKKKCKC.",  //
    "......CKKKKKCKC.",  //
    "......CKKKKKCKC.",  //
    "......CKKCKKCCC.",  //
    "......CKKCKKC...",  //
    ".....CCKKCKKCC..",  //
    ".....CKKKCKKKC..",  //
    ".....CCCCCCCCC..",  //
};

// The large figure half as big again, outlined afresh.
inline constexpr std::array<std::string_view, 48> kMedium = {
    "................................................",  //
    "................................................",  //
    "........CCCCC...................................",  //
    "........CKKKC...................................",  //
    ".......CCKKKCCC..........CCCCCC.................",  //
    ".......CKKKKKKC........CCCKKKKCCC...............",  //
    ".......CKKKKKKC........CKKKKKKKKC...............",  //
    ".......CKKKKKKCC......CCKKKKKKKKCC..............",  //
    ".......CCKKKKKKCCC....CKKKKKKKKKKC..............",  //
    "........CCCKKKKKKC....CKKKKKKKKKKC..............",  //
    "..........CKKKKKKCC...CKKKKKKKKKKC..............",  //
    "..........CCKKKKKKCCC.CKKKKKKKKKKC..............",  //
    "...........CCCKKKKKKC.CCKKKKKKKKCC..............",  //
    ".............CKKKKKKCC.CKKKKKKKKC...............",  //
    ".............CCKKKKKKCCCCCKKKKCCC...............",  //
    "..............CCCKKKKKKC.CKKKKC.................",  //
    "................CKKKKKKCCCKKKKCCCCCCCCC.........",  //
    "................CCKKKKKKKKKKKKKKKKKKKKCC........",  //
    ".................CCCKKKKKKKKKKKKKKKCKKKC........",  //
    "...................CKKKKKKKKKKKKKKKCKKKC........",  //
    "...................CCKKKKKKKKKKKKKKCKKKC........",  //
    "....................CKKKKKKKKKKKKKKCKKKC........",  //
    "....................CKKKKKKKKKKKKKKCKKKC........",  //
    "....................CKKKKKKKKKKKKKKCKKKC........",  //
    "....................CCCKKKKKKKKKKCCCKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKKKKKKKC.CKKKC........",  //
    "......................CKKKKCCKKKKC.CCCCC........",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "......................CKKKKCCKKKKC..............",  //
    "...................CCCCKKKKCCKKKKCCCC...........",  //
    "...................CKKKKKKKCCKKKKKKKC...........",  //
    "...................CCCCCCCCCCCCCCCCCC...........",  //
    "................................................",  //
    "................................................",  //
};

}  // namespace theme_icons
