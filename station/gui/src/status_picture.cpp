/*
 * Turns raw picture bytes or a named resource into frames ready for the status line. The first
 * bytes pick a decoder. GIF data goes through the station's GIF decoder, its red transparency and
 * frame composition, and PNG through QImage. Bitmap and JPEG are recognised but give no picture.
 */
#include "status_picture.h"

#include <QFile>
#include <span>

#include "gif_decoder.h"

namespace mirandol {

namespace {

// Frames without a delay of their own run at ten a second, as browsers do.
constexpr int kDefaultDelayMs = 100;

std::optional<StatusPicture> decodeGif(const QByteArray& bytes) {
    // Views the QByteArray's buffer as bytes without copying it.
    auto image = gif::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                       static_cast<size_t>(bytes.size())));
    if (!image) return std::nullopt;
    gif::ApplyRedTransparency(*image);
    const auto frames = gif::Compose(*image);
    StatusPicture picture;
    for (size_t i = 0; i < frames.size(); ++i) {
        // This QImage only wraps the composed frame's buffer. The copy() on the next line gives it
        // its own data before `frames` goes away.
        const QImage view(reinterpret_cast<const uchar*>(frames[i].data()), image->width,
                          image->height, QImage::Format_ARGB32);
        picture.frames << view.copy();
        // GIF delays are in hundredths of a second: 5 becomes 50 ms, and 0 falls back to 100 ms.
        const int delay = image->frames[i].delayCs * 10;
        picture.delaysMs << (delay > 0 ? delay : kDefaultDelayMs);
    }
    return picture;
}

}  // namespace

PictureFormat SniffPictureFormat(const QByteArray& bytes) {
    if (bytes.startsWith("BM")) return PictureFormat::Bitmap;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return PictureFormat::Png;
    if (bytes.startsWith("GIF")) return PictureFormat::Gif;
    if (bytes.startsWith("\xFF\xD8")) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

std::optional<StatusPicture> DecodeStatusPicture(const QByteArray& bytes) {
    switch (SniffPictureFormat(bytes)) {
        case PictureFormat::Gif:
            return decodeGif(bytes);
        case PictureFormat::Png: {
            QImage image;
            if (!image.loadFromData(bytes, "PNG")) return std::nullopt;
            // A PNG is one frame with delay 0. The delay is never used, because only pictures with
            // more than one frame animate.
            return StatusPicture{{image}, {0}};
        }
        default:
            return std::nullopt;
    }
}

std::optional<StatusPicture> LoadStatusPicture(const QString& name) {
    QFile resource(":/update/" + name);
    if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
    return DecodeStatusPicture(resource.readAll());
}

}  // namespace mirandol
