// pack_new.cpp -- tvaro-pack --new: a three-page story in UTF-8 with one PNG picture, a choice and a %z.
//
// It checks clean and plays as it stands, so an author changes a story
// that works instead of starting from an empty folder; every command it
// uses is one the guide explains first.
#include "tools/pack_new.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "tools/pack_files.h"

namespace {

const int pictureWidth = 640;   // the machine's screen, which the display area fills
const int pictureHeight = 240;

const char configText[] = "story.txt\n"
                          "graphics.txt\n"
                          "640 240\n";

// Colours, the text window and the font first; then three pages.
const char scriptText[] = "%bc 000  000\n"
                          "%gc 000  FFF\n"
                          "%fc FFF  CCC\n"
                          "%d024 150 592 080\n"
                          "%f16\n"
                          "%g01\n"
                          "海の見える町に、ひとつの灯台がありました。\n"
                          "%w\n"
                          "灯台守の少女は、毎晩あかりをともします。\n"
                          "%n\n"
                          "今夜は、どちらへ歩きましょうか。\n"
                          "%s0 浜辺へ,BCH\n"
                          "%s1 丘の上へ,HIL\n"
                          "%js1\n"
                          "%tBCH\n"
                          "波の音が、やさしく足もとをぬらしました。\n"
                          "%n\n"
                          "%jtEND\n"
                          "%tHIL\n"
                          "丘の上から、町のあかりがよく見えました。\n"
                          "%n\n"
                          "%tEND\n"
                          "おしまい。Down でもう一度はじめから。\n"
                          "%n\n"
                          "%z\n";

const char listText[] = "; 絵の一覧: #番号 ファイル,x,y が絵を置き、%場面 番号 が場面をつくる\n"
                        "#01 umi.png,0,0\n"
                        "%01 1\n"
                        "*\n";

// An evening sea under a sky that darkens upwards, with a lighthouse.
std::vector<uint8_t> seaPicture() {
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureWidth) * pictureHeight * 3);
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x) {
            uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * pictureWidth + x)];
            int sea = y >= 150;
            p[0] = static_cast<uint8_t>(sea ? 20 : 40 + y);
            p[1] = static_cast<uint8_t>(sea ? 60 + (y - 150) / 3 : 40 + y / 2);
            p[2] = static_cast<uint8_t>(sea ? 110 + (y - 150) / 2 : 90 + y / 3);
            int tower = x >= 500 && x < 516 && y >= 70 && y < 150;
            int lamp = x >= 496 && x < 520 && y >= 58 && y < 70;
            if (tower) p[0] = p[1] = p[2] = 230;
            if (lamp) p[0] = 255, p[1] = 220, p[2] = 120;
        }
    return rgb;
}

int writeText(const std::string& path, const char* text) {
    std::string reason;
    if (hostWriteFile(path, text, std::char_traits<char>::length(text), reason)) return 1;
    fault(path, "cannot be written: " + reason);
    return 0;
}

}  // namespace

int newStory(const std::string& dir) {
    std::error_code error;
    if (std::filesystem::exists(dir, error) &&
        (!std::filesystem::is_directory(dir, error) || !std::filesystem::is_empty(dir, error))) {
        fault(dir, "holds something already: a new story goes into a new or empty folder");
        return 1;
    }
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir, error)) {
        fault(dir, "cannot be made a directory");
        return 1;
    }
    std::string d = dir.back() == '/' ? dir : dir + "/";
    std::vector<uint8_t> picture = seaPicture();
    std::string reason;
    if (!writeText(d + "story.qxt", configText) || !writeText(d + "story.txt", scriptText) ||
        !writeText(d + "graphics.txt", listText))
        return 1;
    if (!hostWritePng(d + "umi.png", picture.data(), pictureWidth, pictureHeight, reason)) {
        fault(d + "umi.png", "cannot be written: " + reason);
        return 1;
    }
    std::printf("tvaro-pack: %s: a new story of three pages; play it with tvaro %sstory.qxt, check it with "
                "tvaro-pack --check %sstory.qxt\n",
                dir.c_str(), d.c_str(), d.c_str());
    return 0;
}
