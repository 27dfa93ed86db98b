// A hostile store web server for measuring what pictures and pages past any real one cost
// the app: every stamp picture is a picture bomb (a 64 KB PNG of 23000 x 23000 pixels), and
// the shop page is the page chosen with --page:
//   plain     a short page with one picture
//   flat      1,040,000 empty elements side by side (7 MB)
//   pictures  100,000 pictures, each a small real PNG of its own address
//
//   build/bench/bench_hostile_store [--port N] [--page plain|flat|pictures]
//
// Prints "listening on PORT" once it accepts connections; runs until killed. Point the
// app's VELORA_STORE_URL at it (the web service stays the stand-in store's).
#include <httplib.h>
#include <zlib.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string bigEndian32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return bigEndian32(static_cast<std::uint32_t>(data.size())) + body + bigEndian32(crc);
}

// A whole, valid 1-bit grey PNG of side x side black pixels: its rows are all zero bytes,
// which deflate to about a thousandth of their size.
std::string pngBomb(std::uint32_t side) {
    const std::size_t row = 1 + (side + 7) / 8;
    z_stream z{};
    deflateInit(&z, 9);
    std::string compressed;
    const std::string zeros(row, '\0');
    char out[1 << 16];
    for (std::uint32_t y = 0; y < side; ++y) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(zeros.size());
        const int flush = y + 1 == side ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            compressed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const std::string ihdr = bigEndian32(side) + bigEndian32(side) + std::string("\x01\x00\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", compressed) +
           chunk("IEND", "");
}

std::string smallPng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        s,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

std::string shopPage(const std::string& kind) {
    std::string body;
    if (kind == "flat") {
        body.reserve(7'300'000);
        for (int i = 0; i < 1'040'000; ++i) body += "<i></i>";
    } else if (kind == "pictures") {
        for (int i = 0; i < 100'000; ++i) body += "<img src=\"/p/" + std::to_string(i) + ".png\">";
    } else {
        body = "<h1>ร้านค้าเวโลรา</h1><p>สินค้าใหม่ประจำสัปดาห์</p><img src=\"/p/0.png\">";
    }
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>";
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string page = "plain";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port") port = std::atoi(argv[i + 1]);
        if (option == "--page") page = argv[i + 1];
    }
    const std::string bomb = pngBomb(23000);
    const std::string picture = smallPng();
    const std::string shop = shopPage(page);
    std::fprintf(stderr,
                 "stamp pictures: a PNG of 23000x23000 pixels in %zu bytes; shop page %s, %zu bytes\n",
                 bomb.size(), page.c_str(), shop.size());

    httplib::Server server;
    server.Get(R"(/velora/app/img/.*)",
               [&](const httplib::Request&, httplib::Response& res) { res.set_content(bomb, "image/png"); });
    server.Get(R"(/p/\d+\.png)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(picture, "image/png");
    });
    server.Get("/velora/shop/index.php", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(shop, "text/html; charset=utf-8");
    });
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        return 1;
    std::printf("listening on %d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
}
