/*
 * Reduces a picture to an indexed palette by working on its distinct colours, weighted by pixel
 * count, rather than on the pixels. quantise builds the histogram; a picture with too many colours
 * goes through medianCut for starting centres and kMeansPalette for refinement, otherwise its own
 * colours become the palette. With EveryEntryUsed the palette is then padded and made distinct,
 * and a repair loop moves idle entries until each serves some colour. Ordered maps, a stable sort
 * and first-wins ties make the result repeatable.
 */
#include "tools/Quantiser.h"

#include "tools/DetMath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

constexpr int kKMeansRounds = 10;
constexpr int kUsageRepairRounds = 64;

struct Lab {
    double l = 0.0;
    double a = 0.0;
    double b = 0.0;
};

double distance2(const Lab& p, const Lab& q)
{
    const double dl = p.l - q.l;
    const double da = p.a - q.a;
    const double db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// Built once on first use, so the power function is not run for each colour conversion. It undoes
// the sRGB transfer curve: linear near black, a 2.4 power above, so 255 becomes 1.0.
const std::array<double, 256>& linearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : detmath::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// Goes through linear light and cube-rooted cone responses to OKLab. The weights must act on
// linear values, hence the table lookup first.
Lab toLab(const Rgb8& c)
{
    const auto& lin = linearTable();
    const double r = lin[c.r];
    const double g = lin[c.g];
    const double b = lin[c.b];
    const double l = detmath::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = detmath::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = detmath::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Puts red in the high byte, so the key is unique per colour and histogramOf can recover the
// channels by shifting.
std::uint32_t pack(const Rgb8& c)
{
    return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
}

struct HistogramEntry {
    Rgb8 colour;
    Lab lab;
    double count;
};

std::vector<HistogramEntry> histogramOf(const std::vector<Rgb8>& pixels)
{
    std::map<std::uint32_t, double> counts;  // ordered, so the result is deterministic
    for (const Rgb8& p : pixels)
        counts[pack(p)] += 1.0;
    std::vector<HistogramEntry> entries;
    entries.reserve(counts.size());
    for (const auto& [key, count] : counts) {
        const Rgb8 c{std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
        entries.push_back({c, toLab(c), count});
    }
    return entries;
}

double component(const Lab& p, int axis)
{
    return axis == 0 ? p.l : (axis == 1 ? p.a : p.b);
}

// members are indices into the histogram; error must be refreshed whenever they change, since
// medianCut picks its next split by it.
struct Box {
    std::vector<std::size_t> members;
    double error = 0.0;
};

// Pixel-weighted mean; members must not be empty, or the division is by zero.
Lab meanOf(const std::vector<HistogramEntry>& h, const std::vector<std::size_t>& members)
{
    Lab sum;
    double weight = 0.0;
    for (std::size_t i : members) {
        sum.l += h[i].lab.l * h[i].count;
        sum.a += h[i].lab.a * h[i].count;
        sum.b += h[i].lab.b * h[i].count;
        weight += h[i].count;
    }
    return {sum.l / weight, sum.a / weight, sum.b / weight};
}

double errorOf(const std::vector<HistogramEntry>& h, const std::vector<std::size_t>& members)
{
    const Lab mean = meanOf(h, members);
    double e = 0.0;
    for (std::size_t i : members)
        e += distance2(h[i].lab, mean) * h[i].count;
    return e;
}

// Splits the box of largest squared error at the weighted median of its widest axis.
std::vector<Lab> medianCut(const std::vector<HistogramEntry>& h, int boxCount)
{
    std::vector<Box> boxes(1);
    for (std::size_t i = 0; i < h.size(); ++i)
        boxes[0].members.push_back(i);
    boxes[0].error = errorOf(h, boxes[0].members);

    while (int(boxes.size()) < boxCount) {
        std::size_t worst = 0;
        for (std::size_t i = 1; i < boxes.size(); ++i)
            if (boxes[i].error > boxes[worst].error)
                worst = i;
        Box& box = boxes[worst];
        // A single colour cannot be split, and as the worst box it shows that no other has more
        // error, so fewer than boxCount centres may come back.
        if (box.members.size() < 2)
            break;
        int axis = 0;
        double widest = -1.0;
        for (int a = 0; a < 3; ++a) {
            double lo = std::numeric_limits<double>::max();
            double hi = -lo;
            for (std::size_t i : box.members) {
                lo = std::min(lo, component(h[i].lab, a));
                hi = std::max(hi, component(h[i].lab, a));
            }
            if (hi - lo > widest) {
                widest = hi - lo;
                axis = a;
            }
        }
        std::stable_sort(box.members.begin(), box.members.end(), [&](std::size_t p, std::size_t q) {
            return component(h[p].lab, axis) < component(h[q].lab, axis);
        });
        double total = 0.0;
        for (std::size_t i : box.members)
            total += h[i].count;
        double running = 0.0;
        // The loop bounds keep at least one colour on each side. Sorted counts 6, 1, 1, 2 total
        // 10, and the first already reaches 5, so cut stays 1; counts 1, 1, 8 do not reach 5
        // before the last, so cut ends at 2.
        std::size_t cut = 1;
        for (; cut < box.members.size() - 1; ++cut) {
            running += h[box.members[cut - 1]].count;
            if (running >= total / 2.0)
                break;
        }
        Box upper;
        upper.members.assign(box.members.begin() + std::ptrdiff_t(cut), box.members.end());
        box.members.resize(cut);
        box.error = errorOf(h, box.members);
        upper.error = errorOf(h, upper.members);
        // box refers into boxes, so this push must come last: it may reallocate the vector and
        // leave the reference dangling.
        boxes.push_back(std::move(upper));
    }
    std::vector<Lab> centres;
    for (const Box& box : boxes)
        centres.push_back(meanOf(h, box.members));
    return centres;
}

std::size_t nearest(const std::vector<Lab>& centres, const Lab& p)
{
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const double d = distance2(centres[i], p);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Moves each centre to the weighted mean of the colours nearest to it, for a fixed number of
// rounds, then turns the clusters into 8-bit colours. The result can be shorter than centres, and
// may hold duplicates once rounded.
std::vector<Rgb8> kMeansPalette(const std::vector<HistogramEntry>& h, std::vector<Lab> centres)
{
    std::vector<std::size_t> assignment(h.size(), 0);
    for (int round = 0; round < kKMeansRounds; ++round) {
        std::vector<Lab> sums(centres.size());
        std::vector<double> weights(centres.size(), 0.0);
        for (std::size_t i = 0; i < h.size(); ++i) {
            assignment[i] = nearest(centres, h[i].lab);
            Lab& s = sums[assignment[i]];
            s.l += h[i].lab.l * h[i].count;
            s.a += h[i].lab.a * h[i].count;
            s.b += h[i].lab.b * h[i].count;
            weights[assignment[i]] += h[i].count;
        }
        // A centre that attracted nothing keeps its place, which avoids a division by zero, and
        // may win colours in a later round.
        for (std::size_t c = 0; c < centres.size(); ++c)
            if (weights[c] > 0.0)
                centres[c] = {sums[c].l / weights[c], sums[c].a / weights[c], sums[c].b / weights[c]};
    }
    // Each entry becomes the mean of its members' colours; the fit was done in OKLab.
    std::vector<std::array<double, 4>> sums(centres.size(), {0.0, 0.0, 0.0, 0.0});
    // Assigned afresh, because the last round moved the centres after its assignment was made.
    for (std::size_t i = 0; i < h.size(); ++i) {
        auto& s = sums[nearest(centres, h[i].lab)];
        s[0] += h[i].colour.r * h[i].count;
        s[1] += h[i].colour.g * h[i].count;
        s[2] += h[i].colour.b * h[i].count;
        s[3] += h[i].count;
    }
    std::vector<Rgb8> palette;
    for (const auto& s : sums) {
        if (s[3] <= 0.0)
            continue;
        // Adding 0.5 rounds to nearest before the cast truncates: 127.6 becomes 128, and 255 stays
        // 255.
        palette.push_back(
            {std::uint8_t(s[0] / s[3] + 0.5), std::uint8_t(s[1] / s[3] + 0.5), std::uint8_t(s[2] / s[3] + 0.5)});
    }
    return palette;
}

// Replaces duplicate entries by the histogram colours worst served so far.
void makeDistinct(std::vector<Rgb8>& palette, const std::vector<HistogramEntry>& h)
{
    std::map<std::uint32_t, bool> seen;
    for (Rgb8& entry : palette) {
        if (!seen.count(pack(entry))) {
            seen[pack(entry)] = true;
            continue;
        }
        // Converted again for each duplicate, so that replacements made earlier count when errors
        // are measured.
        std::vector<Lab> labs;
        for (const Rgb8& c : palette)
            labs.push_back(toLab(c));
        double worstError = -1.0;
        Rgb8 replacement = entry;
        for (const HistogramEntry& e : h) {
            if (seen.count(pack(e.colour)))
                continue;
            const double err = distance2(labs[nearest(labs, e.lab)], e.lab) * e.count;
            if (err > worstError) {
                worstError = err;
                replacement = e.colour;
            }
        }
        // The replacement may equal an entry further on; that one is then the duplicate and is
        // replaced in its turn.
        entry = replacement;
        seen[pack(entry)] = true;
    }
}

}  // namespace

IndexedImage quantise(const std::vector<Rgb8>& pixels, int width, int height, int paletteSize, PaletteUse use)
{
    const std::vector<HistogramEntry> h = histogramOf(pixels);
    // Each entry needs a colour of its own to serve, so three colours cannot fill four entries.
    // Passing this check also means that makeDistinct finds a free colour for every duplicate.
    if (use == PaletteUse::EveryEntryUsed && int(h.size()) < paletteSize)
        throw std::invalid_argument("the picture has fewer colours than the palette");

    std::vector<Rgb8> palette;
    if (int(h.size()) <= paletteSize) {
        for (const HistogramEntry& e : h)
            palette.push_back(e.colour);
    } else {
        palette = kMeansPalette(h, medianCut(h, paletteSize));
    }
    if (use == PaletteUse::EveryEntryUsed) {
        // Clusters dropped by kMeansPalette leave the palette short; the copies added here are
        // placeholders that makeDistinct replaces.
        while (int(palette.size()) < paletteSize)
            palette.push_back(palette.back());
        makeDistinct(palette, h);
    }

    IndexedImage image;
    image.width = width;
    image.height = height;
    // Every round remaps the whole histogram, since moving one entry can take colours from others
    // and leave them idle. AsFitted returns in the first round.
    for (int round = 0; round < kUsageRepairRounds; ++round) {
        std::vector<Lab> labs;
        for (const Rgb8& c : palette)
            labs.push_back(toLab(c));
        std::map<std::uint32_t, std::uint8_t> indexOf;
        std::vector<double> usage(palette.size(), 0.0);
        std::size_t worst = 0;
        double worstError = -1.0;
        for (std::size_t i = 0; i < h.size(); ++i) {
            const std::size_t n = nearest(labs, h[i].lab);
            // Indices are stored in a byte, so the palette must have at most 256 entries.
            indexOf[pack(h[i].colour)] = std::uint8_t(n);
            usage[n] += h[i].count;
            const double err = distance2(labs[n], h[i].lab) * h[i].count;
            if (err > worstError) {
                worstError = err;
                worst = i;
            }
        }
        // Exact comparison works because usage sums whole pixel counts.
        const auto unused = std::find(usage.begin(), usage.end(), 0.0);
        if (use == PaletteUse::EveryEntryUsed && unused != usage.end()) {
            // An idle entry moves to the colour served worst; that colour then maps to it exactly.
            palette[std::size_t(unused - usage.begin())] = h[worst].colour;
            continue;
        }
        image.palette = palette;
        image.pixels.resize(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            image.pixels[i] = indexOf[pack(pixels[i])];
        return image;
    }
    throw std::runtime_error("palette entries stayed unused");
}
