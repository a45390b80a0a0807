/*
 * Lists the image formats Qt can write, one entry per MIME type, joining the MIME database's file
 * patterns with the writer's own format names. The list is built on the first request, and the PNG
 * lookups search that same list, so an index they find stays good for it.
 */
#include "draw/export/image_encoders.h"

#include <QByteArray>
#include <QImageWriter>
#include <QMimeDatabase>
#include <QMimeType>

namespace trellion {

namespace {

std::vector<ImageEncoderInfo> readEncoders() {
    std::vector<ImageEncoderInfo> encoders;
    const QMimeDatabase mimes;
    for (const QByteArray& mimeName : QImageWriter::supportedMimeTypes()) {
        const QMimeType mime = mimes.mimeTypeForName(QString::fromLatin1(mimeName));
        ImageEncoderInfo info;
        info.mimeType = QString::fromLatin1(mimeName);
        // A type the MIME database doesn't know starts with no patterns and gets them from the
        // format names alone.
        QStringList patterns = mime.isValid() ? mime.globPatterns() : QStringList{};
        // The writer's own format names are extensions too (jpg beside jpeg).
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeName);
        for (const QByteArray& format : formats) {
            const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format);
            // Case is ignored, so a format "PNG" adds nothing beside "*.png".
            if (!patterns.contains(pattern, Qt::CaseInsensitive)) {
                patterns.append(pattern);
            }
        }
        info.formatName = formats.isEmpty() ? QString() : QString::fromLatin1(formats.front()).toUpper();
        info.filePatterns = patterns.join(QLatin1Char(';'));
        encoders.push_back(std::move(info));
    }
    return encoders;
}

}  // namespace

const std::vector<ImageEncoderInfo>& getImageEncoders() {
    // Initialised once, even with several threads calling; the returned reference holds until
    // exit.
    static const std::vector<ImageEncoderInfo> encoders = readEncoders();
    return encoders;
}

int findPngEncoder() {
    const std::vector<ImageEncoderInfo>& encoders = getImageEncoders();
    for (std::size_t i = 0; i < encoders.size(); ++i) {
        if (encoders[i].mimeType == QLatin1String("image/png")) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool hasPngEncoder() {
    return findPngEncoder() >= 0;
}

}  // namespace trellion
