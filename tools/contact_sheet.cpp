// The walker's frames as pictures for people: all eighty records in one labelled grid
// (frames.png) and each block's walk cycle as a looping animation (walk-*.gif). Both are
// drawn from the frame store after LoadFrames, so they show what the program shapes.
//
//   contact_sheet [output directory, default "docs"]
#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/png/png.h"
#include "platform/scene.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"

namespace {

constexpr int kFramesPerBlock = 20;
constexpr int kBlocks = 4;
constexpr int kCell = 34;      // a 32-pixel window plus a one-pixel gutter each side
constexpr int kLabelRows = 7;  // digits 5 rows high with a row of space around them
constexpr int kSheetScale = 4;
constexpr int kGifScale = 6;
constexpr int kGifDelayCs = 4;  // about the program's tick, 15 to 34 ms plus the work

constexpr std::uint32_t kPaper = 0xFFFFFFFF;
constexpr std::uint32_t kWindow = 0xFFE8ECF4;  // the walker window's square
constexpr std::uint32_t kFigure = 0xFF202838;
constexpr std::uint32_t kClipped = 0xFFF08080;  // record pixels outside the window
constexpr std::uint32_t kGround = 0xFF9CC29C;
constexpr std::uint32_t kInk = 0xFF606060;

struct Block {
  int firstRecord;
  int windowPx;
  const char* gifName;
};
constexpr std::array<Block, kBlocks> kBlockList = {{{0, 32, "walk-a-right.gif"},
                                                    {20, 25, "walk-b-right.gif"},
                                                    {40, 32, "walk-a-left.gif"},
                                                    {60, 25, "walk-b-left.gif"}}};

// Three by five digits, one string of 15 cells per digit, top row first.
constexpr std::array<const char*, 10> kDigits = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    "###"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    ".#."
    ".#."
    ".#.",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
};

tk::Raster Blank(int width, int height, std::uint32_t colour) {
  tk::Raster image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
  return image;
}

void Put(tk::Raster& image, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
               static_cast<std::size_t>(x)] = colour;
}

void DrawNumber(tk::Raster& image, int x, int y, int number) {
  const std::string text = std::to_string(number);
  for (char c : text) {
    const char* glyph = kDigits[static_cast<std::size_t>(c - '0')];
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (glyph[row * 3 + col] == '#') Put(image, x + col, y + row, kInk);
      }
    }
    x += 4;
  }
}

// Whether record `index` covers pixel (x, y) of its window.
bool Covers(int index, int x, int y) {
  const FrameRgnData& record = mod_RGN_Proc::FrameRgn[index];
  for (std::uint32_t i = 0; i < record.rdh.nCount; ++i) {
    const winapi::RECT& r = record.Buffer[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  }
  return false;
}

// One frame in the cell at (left, top): the window square, the record's pixels inside it,
// and in a warning colour the pixels beyond the window's right edge that the window system
// clips away.
void DrawFrame(tk::Raster& image, int left, int top, int index, int windowPx) {
  const int drop = kCell - 2 - windowPx;  // both figures stand on the cell's bottom line
  for (int y = 0; y < windowPx; ++y) {
    for (int x = 0; x < kCell - 2; ++x) {
      const bool inside = x < windowPx;
      const bool covered = Covers(index, x, y);
      std::uint32_t colour = inside ? kWindow : kPaper;
      if (covered) colour = inside ? kFigure : kClipped;
      Put(image, left + x, top + drop + y, colour);
    }
  }
}

tk::Raster ContactSheet() {
  tk::Raster sheet = Blank(kFramesPerBlock * kCell, kBlocks * (kCell + kLabelRows), kPaper);
  for (int b = 0; b < kBlocks; ++b) {
    const Block& block = kBlockList[static_cast<std::size_t>(b)];
    for (int k = 0; k < kFramesPerBlock; ++k) {
      const int left = k * kCell + 1;
      const int top = b * (kCell + kLabelRows);
      DrawNumber(sheet, left, top + 1, block.firstRecord + k);
      DrawFrame(sheet, left, top + kLabelRows, block.firstRecord + k, block.windowPx);
    }
  }
  return png::ScaleUp(sheet, kSheetScale);
}

// The GIF's colours, in palette order; a GIF palette has a power-of-two size, so a fourth
// entry fills it.
enum Ink : GifByteType { kInkPaper, kInkFigure, kInkGround };

GifColorType Rgb(std::uint32_t argb) {
  return GifColorType{static_cast<GifByteType>(argb >> 16), static_cast<GifByteType>(argb >> 8),
                      static_cast<GifByteType>(argb)};
}

// What the user sees of one frame: the window's pixels only, standing on a ground line.
std::vector<GifByteType> GifFrame(int index, int windowPx, int width, int height) {
  std::vector<GifByteType> pixels(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kInkPaper);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int wx = x / kGifScale - 2, wy = y / kGifScale - 2;
      GifByteType ink = kInkPaper;
      if (wy == windowPx) ink = kInkGround;
      if (wx >= 0 && wy >= 0 && wx < windowPx && wy < windowPx && Covers(index, wx, wy)) {
        ink = kInkFigure;
      }
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] = ink;
    }
  }
  return pixels;
}

bool PutLoopForever(GifFileType* gif) {
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoops[] = {1, 0, 0};  // sub-block 1, loop count 0: for ever
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_OK &&
         EGifPutExtensionBlock(gif, 3, kLoops) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool PutFrame(GifFileType* gif, std::vector<GifByteType>& pixels, int width, int height) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = kGifDelayCs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
          GIF_OK ||
      EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_OK) {
    return false;
  }
  for (int y = 0; y < height; ++y) {
    if (EGifPutLine(gif, &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)],
                    width) != GIF_OK) {
      return false;
    }
  }
  return true;
}

bool WriteWalkGif(const Block& block, const std::string& path) {
  const int width = (block.windowPx + 4) * kGifScale;
  const int height = (block.windowPx + 4) * kGifScale;
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), GifErrorString(error));
    return false;
  }
  GifColorType colours[4] = {Rgb(kPaper), Rgb(kFigure), Rgb(kGround), Rgb(kInk)};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  bool ok = map != nullptr && EGifPutScreenDesc(gif, width, height, 2, kInkPaper, map) == GIF_OK &&
            PutLoopForever(gif);
  for (int k = 0; ok && k < kFramesPerBlock; ++k) {
    std::vector<GifByteType> pixels =
        GifFrame(block.firstRecord + k, block.windowPx, width, height);
    ok = PutFrame(gif, pixels, width, height);
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), GifErrorString(error));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string directory = argc > 1 ? argv[1] : "docs";
  mod_RGN_Data::LoadFrames();
  bool ok = true;
  const std::string sheet = directory + "/frames.png";
  if (!png::WritePng(ContactSheet(), sheet)) {
    std::fprintf(stderr, "%s: cannot write\n", sheet.c_str());
    ok = false;
  }
  for (const Block& block : kBlockList)
    ok = WriteWalkGif(block, directory + "/" + block.gifName) && ok;
  return ok ? 0 : 1;
}
