// Median-cut and fixed palettes; the nearest-colour search.
#include "palette.h"

#include <algorithm>
#include <numeric>

namespace imaging::detail {
namespace {

// One occupied histogram cell: its 5-bit coordinates, pixel count and the
// sums of the true 8-bit channels of its pixels.
struct Cell {
    uint8_t c[3];
    uint32_t count;
    uint64_t sum[3];
};

// One median-cut box: a run of cells [begin, end) in the shared vector, with its pixel total and
// the channel and span of its widest 5-bit range.
struct Box {
    std::size_t begin, end;  // cells [begin, end)
    uint64_t pixels;
    int axis;  // channel with the largest range
    int range;
};

std::vector<Cell> Histogram(const QImage& rgb32) {
    // One slot per 5-bit cell, indexed r<<10 | g<<5 | b; e.g. (200, 100, 50) -> (25, 12, 6) ->
    // 25990.
    std::vector<uint32_t> counts(1 << 15, 0);
    std::vector<std::array<uint64_t, 3>> sums(1 << 15, {0, 0, 0});
    for (int y = 0; y < rgb32.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
        for (int x = 0; x < rgb32.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const std::size_t i = static_cast<std::size_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            ++counts[i];
            sums[i][0] += static_cast<uint64_t>(r);
            sums[i][1] += static_cast<uint64_t>(g);
            sums[i][2] += static_cast<uint64_t>(b);
        }
    }
    std::vector<Cell> cells;
    // Only occupied cells are kept, in index order, so the first box can simply span the whole
    // vector.
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (!counts[i]) continue;
        cells.push_back({{static_cast<uint8_t>(i >> 10), static_cast<uint8_t>(i >> 5 & 31),
                          static_cast<uint8_t>(i & 31)},
                         counts[i],
                         {sums[i][0], sums[i][1], sums[i][2]}});
    }
    return cells;
}

Box MakeBox(const std::vector<Cell>& cells, std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, 0, 0};
    // Start inverted so the first cell sets both bounds; an empty run leaves range 0 and axis 0.
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        box.pixels += cells[i].count;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min<int>(lo[a], cells[i].c[a]);
            hi[a] = std::max<int>(hi[a], cells[i].c[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        // Strict > keeps the earlier channel on ties: red before green before blue.
        if (hi[a] - lo[a] > box.range) box.range = hi[a] - lo[a], box.axis = a;
    }
    return box;
}

// Splits the box at the median pixel along its widest channel.
std::pair<Box, Box> Split(std::vector<Cell>& cells, const Box& box) {
    const int a = box.axis;
    std::sort(cells.begin() + static_cast<std::ptrdiff_t>(box.begin),
              cells.begin() + static_cast<std::ptrdiff_t>(box.end),
              [a](const Cell& l, const Cell& r) { return l.c[a] < r.c[a]; });
    uint64_t seen = 0;
    // The cut starts past the first cell and the loop stops before the last, so both halves hold
    // at least one cell; e.g. counts 1, 1, 8 along the axis cut after the second cell, giving {1,
    // 1} and {8}.
    std::size_t cut = box.begin + 1;
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
        seen += cells[i].count;
        cut = i + 1;
        if (seen * 2 >= box.pixels) break;
    }
    return {MakeBox(cells, box.begin, cut), MakeBox(cells, cut, box.end)};
}

QRgb Mean(const std::vector<Cell>& cells, const Box& box) {
    uint64_t sum[3] = {0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i)
        for (int a = 0; a < 3; ++a) sum[a] += cells[i].sum[a];
    // At least 1, so a box without pixels cannot divide by zero.
    const uint64_t n = std::max<uint64_t>(box.pixels, 1);
    // The mean of the true 8-bit values, not of the 5-bit cell centres.
    return qRgb(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                static_cast<int>(sum[2] / n));
}

}  // namespace

QList<QRgb> OptimisedPalette(const QImage& rgb32, int count) {
    std::vector<Cell> cells = Histogram(rgb32);
    // An empty picture still gets one black entry, so the palette is never empty.
    if (cells.empty()) return {qRgb(0, 0, 0)};
    std::vector<Box> boxes{MakeBox(cells, 0, cells.size())};
    while (static_cast<int>(boxes.size()) < count) {
        // The box that most pixels would gain from splitting: widest range
        // weighted by its pixel count.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& l, const Box& r) {
            // Range times pixel count; a box of 3 pixels over range 10 (30) loses to one of 100
            // pixels over range 1 (100).
            return l.range * l.pixels < r.range * r.pixels;
        });
        // The largest product is 0 only when every box is a single cell, so nothing can split and
        // the palette stays below count.
        if (widest->range == 0) break;
        // Split only reorders cells inside this box's run, so the other boxes' runs stay valid.
        auto [first, second] = Split(cells, *widest);
        *widest = first;
        // The iterator is written before push_back, which may move the vector's storage.
        boxes.push_back(second);
    }
    QList<QRgb> palette;
    for (const Box& box : boxes) palette.push_back(Mean(cells, box));
    return palette;
}

QList<QRgb> FixedPalette(int bits) {
    if (bits <= 1) return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    if (bits <= 4) {
        return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    }
    QList<QRgb> palette;
    // Six levels per channel: 0, 51, ..., 255, giving 216 colours.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 51, b * 51));
    // Greys between the cube's own greys (multiples of 51).
    for (int i = 0; i < 40; ++i) {
        // i = 0 gives 3, i = 39 gives 253; integer steps of about 6.4.
        int v = 3 + i * 250 / 39;  // 3..253
        // A grey that lands on a multiple of 51 would repeat a cube entry, so it moves up by one.
        if (v % 51 == 0) ++v;
        palette.push_back(qRgb(v, v, v));
    }
    return palette;
}

NearestColour::NearestColour(const QList<QRgb>& palette)
    : palette_(palette.begin(), palette.end()) {
    // -1 marks a cell not yet searched; any palette index is 0 or more.
    cache_.fill(-1);
}

int16_t NearestColour::Search(int r, int g, int b) const {
    // The cell's centre stands for every colour of the cell.
    r = (r & ~7) | 4, g = (g & ~7) | 4, b = (b & ~7) | 4;
    int best = 0;
    int bestDistance = INT32_MAX;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        const int dr = qRed(palette_[i]) - r, dg = qGreen(palette_[i]) - g,
                  db = qBlue(palette_[i]) - b;
        // Weights 3, 4, 2 for red, green, blue; the largest sum, 255 squared times 9, fits an int
        // easily.
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        // Strict < keeps the lowest index among equally near entries.
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    return static_cast<int16_t>(best);
}

}  // namespace imaging::detail
