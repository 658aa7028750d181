// The pictures of the update status line, from the program's resources
// (":/update/<name>"). A resource's format is told by its first bytes; PNG
// and GIF are shown, a GIF as an animation under the station's red
// transparency rule.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace mirandol {

enum class PictureFormat { Unknown, Bitmap, Png, Gif, Jpeg };

// "BM", the PNG signature, "GIF" or FF D8.
PictureFormat SniffPictureFormat(const QByteArray& bytes);

struct StatusPicture {
    QList<QImage> frames;  // one for a still picture
    QList<int> delaysMs;   // per frame, for an animation
};

// None for a format that is not shown or data that does not decode.
std::optional<StatusPicture> DecodeStatusPicture(const QByteArray& bytes);
// The resource of that name; none when there is no such resource.
std::optional<StatusPicture> LoadStatusPicture(const QString& name);

}  // namespace mirandol
