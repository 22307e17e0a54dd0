// icongen: draws the window's icon (16, 32 and 48 pixels, 32-bit with alpha) and
// writes it as an .ico file. Run at build time, so the icon is made here, by this code.
//   icongen FILE.ico
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Rgba {
    double r, g, b, a;
};

// Coverage of one point of the unit square [0,1)x[0,1), top-left origin.
Rgba Paint(double x, double y) {
    const Rgba clear{0, 0, 0, 0};
    const Rgba body{0.07, 0.06, 0.06, 1};
    const Rgba red{0.88, 0.07, 0.07, 1};
    const Rgba darkRed{0.45, 0.02, 0.02, 1};

    // A rounded square: the case.
    const double r = 0.16;
    const double cx = std::fmin(std::fmax(x, r), 1 - r);
    const double cy = std::fmin(std::fmax(y, r), 1 - r);
    const double inset = 0.03;
    if (x < inset || y < inset || x > 1 - inset || y > 1 - inset) return clear;
    if (std::hypot(x - cx, y - cy) > r - inset) return clear;

    // Two eyepieces of a stereo visor across the top half.
    for (double ex : {0.31, 0.69}) {
        const double d = std::hypot((x - ex) / 1.15, y - 0.36);
        if (d < 0.13) return d < 0.08 ? red : darkRed;
    }
    // The bridge between them.
    if (y > 0.33 && y < 0.39 && x > 0.31 && x < 0.69) return darkRed;
    // A cartridge edge: contact teeth along the bottom.
    if (y > 0.70 && y < 0.86 && x > 0.18 && x < 0.82) {
        const double t = std::fmod((x - 0.18) / 0.08, 1.0);
        return t < 0.55 ? red : body;
    }
    if (y > 0.62 && y < 0.66 && x > 0.14 && x < 0.86) return darkRed;
    return body;
}

std::vector<uint8_t> Image(int size) {
    // 4x4 samples a pixel, so the small sizes keep smooth edges.
    const int n = 4;
    std::vector<uint8_t> bgra(size_t(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    Rgba c = Paint((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // Bottom-up rows, as a bitmap keeps them; colour not premultiplied.
            uint8_t* p = &bgra[(size_t(size - 1 - py) * size + px) * 4];
            const double cover = a / (n * n);
            p[0] = uint8_t(std::lround(a > 0 ? 255 * b / a : 0));
            p[1] = uint8_t(std::lround(a > 0 ? 255 * g / a : 0));
            p[2] = uint8_t(std::lround(a > 0 ? 255 * r / a : 0));
            p[3] = uint8_t(std::lround(255 * cover));
        }
    }
    return bgra;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// One icon image: BITMAPINFOHEADER (height doubled for the mask), pixels, AND mask.
std::vector<uint8_t> IconImage(int size) {
    std::vector<uint8_t> out;
    const std::vector<uint8_t> pixels = Image(size);
    const uint32_t maskStride = uint32_t((size + 31) / 32 * 4);
    Put32(out, 40);
    Put32(out, uint32_t(size));
    Put32(out, uint32_t(size * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, uint32_t(pixels.size() + std::size_t(maskStride) * std::size_t(size)));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    out.insert(out.end(), pixels.begin(), pixels.end());
    for (int row = 0; row < size; ++row) {
        std::vector<uint8_t> mask(maskStride, 0);
        for (int x = 0; x < size; ++x)
            if (pixels[(size_t(row) * size + x) * 4 + 3] == 0) mask[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), mask.begin(), mask.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: icongen FILE.ico\n");
        return 2;
    }
    const int sizes[] = {16, 32, 48};
    std::vector<std::vector<uint8_t>> images;
    for (int s : sizes) images.push_back(IconImage(s));

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // icon
    Put16(file, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(uint8_t(sizes[i]));
        file.push_back(uint8_t(sizes[i]));
        file.push_back(0);  // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, uint32_t(images[i].size()));
        Put32(file, offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
