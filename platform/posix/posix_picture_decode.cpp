// posix_picture_decode.cpp -- PNG and JPEG pictures decoded through the toolkit's image readers.
#include "platform/picture_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

// Decodes in memory and fills picture only after every check has passed, so a return of 0 leaves
// it untouched and sets reason to a clause beginning with "it" or "its".
int hostDecodePicture(const std::string& bytes, DecodedPicture& picture, std::string& reason) {
    // fromRawData copies nothing: bytes must stay alive and unchanged while the reader works.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header first: a file that claims a huge picture is
    // refused before its pixels are allocated.
    QSize size = reader.size();
    // An invalid size means the header gave none; such a picture goes on to the check after
    // decoding.
    if (size.isValid() && (size.width() > maxDecodedSide || size.height() > maxDecodedSide)) {
        reason = "its " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                 " pixels are more than the " + std::to_string(maxDecodedSide) + " a side a picture may have";
        return 0;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        reason = "it cannot be read as a picture (" + reader.errorString().toStdString() + ")";
        return 0;
    }
    if (image.width() > maxDecodedSide || image.height() > maxDecodedSide) {
        reason = "it is larger than " + std::to_string(maxDecodedSide) + " pixels a side";
        return 0;
    }
    // Asked before the conversion, since RGBA8888 has an alpha channel whatever the source had.
    picture.hasAlpha = image.hasAlphaChannel() ? 1 : 0;
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    picture.width = rgba.width();
    picture.height = rgba.height();
    size_t row = static_cast<size_t>(picture.width) * 4;
    picture.rgba.resize(row * static_cast<size_t>(picture.height));
    // Rows are packed without gaps: at width 3 a row is 12 bytes and row 2 starts at byte 24.
    for (int y = 0; y < picture.height; ++y) std::memcpy(&picture.rgba[row * y], rgba.constScanLine(y), row);
    return 1;
}
