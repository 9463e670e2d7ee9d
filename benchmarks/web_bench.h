// web_bench.h -- the web player in headless Chromium: a Down press on the
// reading bench's pages, and the demo's first picture after the page opens.
#pragma once

#include <string>

struct WebFigures {
    double downSeconds, downMedian;              // one Down press: fastest and median repetition
    double firstPaintSeconds, firstPaintMedian;  // page opening to the first picture: fastest and median open
    std::string missing;                         // why there are no figures; empty when measured
};

WebFigures measureWeb(int repetitions);
