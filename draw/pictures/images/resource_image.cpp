/*
 * Fetches named bytes through a replaceable function pointer and decodes them into images, so a
 * substituted lookup supplies both the raw bytes and the decoded pictures.
 */
#include "draw/pictures/images/resource_image.h"

#include <QFile>

namespace trellion {

namespace {

std::optional<QByteArray> compiledInResource(const QString& name) {
    QFile file(QStringLiteral(":/images/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

ResourceLookup lookup = compiledInResource;

}  // namespace

std::optional<QByteArray> streamFromResource(const QString& name) {
    std::optional<QByteArray> bytes = lookup(name);
    if (!bytes || bytes->isEmpty()) {
        return std::nullopt;
    }
    return bytes;
}

std::unique_ptr<ResourceImage> loadResourceImage(const QString& name) {
    const std::optional<QByteArray> bytes = streamFromResource(name);
    if (!bytes) {
        return nullptr;
    }
    QImage image;
    if (!image.loadFromData(*bytes)) {
        return nullptr;
    }
    return std::make_unique<ResourceImage>(std::move(image));
}

void setResourceLookup(ResourceLookup newLookup) {
    // Null puts the compiled-in lookup back, so the pointer that streamFromResource calls is never
    // null.
    lookup = newLookup ? newLookup : compiledInResource;
}

}  // namespace trellion
