// Images kept among the application's resources, decoded on demand.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace trellion {

class ResourceImage {
  public:
    explicit ResourceImage(QImage image) : image_(std::move(image)) {}
    const QImage& image() const { return image_; }

  private:
    QImage image_;
};

// The bytes of a named resource; none when it is missing or empty.
std::optional<QByteArray> streamFromResource(const QString& name);
// Null for a missing or empty resource or bytes that are no image.
std::unique_ptr<ResourceImage> loadResourceImage(const QString& name);

// Where resource bytes come from: the compiled-in resources by default.
using ResourceLookup = std::optional<QByteArray> (*)(const QString& name);
void setResourceLookup(ResourceLookup lookup);

}  // namespace trellion
