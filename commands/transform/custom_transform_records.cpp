// The stored form of custom transformations (tag 9009), little-endian:
// pre-image number, image number, a zero word, the name's length n in bytes,
// the name in UTF-8 and three reserved zero bytes.
#include <cstring>
#include <vector>

#include "commands/transform/custom_transforms.h"
#include "core/encodings/text_encoding.h"
#include "core/records/chunk_record.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "document/records/sketch_records.h"
#include "document/records/text_conversion.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::uint32_t kFixedBytes = 16;
// These follow the name, so they start at offset 16 + n rather than at a fixed place.
constexpr std::uint32_t kReservedBytes = 3;
// The smallest record: an empty name.
constexpr std::uint32_t kShortestRecord = kFixedBytes + kReservedBytes;

// Converts in two passes: the first call has no buffer and only returns the size needed, the
// second fills the string, and its return value sets the final length.
std::u16string decodeName(const unsigned char* bytes, std::uint32_t length) {
    if (length == 0) return {};
    int lossy = 0;
    std::u16string name(convertTextCodePage(nullptr, 0, &lossy, kUtf16TextEncoding, bytes, kUtf8TextEncoding, length),
                        u'\0');
    lossy = 0;
    name.resize(convertTextCodePage(name.data(), name.size(), &lossy, kUtf16TextEncoding, bytes, kUtf8TextEncoding,
                                    length));
    // The limit counts UTF-16 units, not stored bytes: 300 ASCII bytes come back as 255 units.
    if (name.size() > kCustomTransformNameLimit) name.resize(kCustomTransformNameLimit);
    return name;
}

// The same two passes in the other direction. The size of the result is the byte count the record
// stores, which can exceed the name's own length: "é" is one UTF-16 unit but two bytes.
std::vector<unsigned char> encodeName(const std::u16string& name) {
    if (name.empty()) return {};
    int lossy = 0;
    std::vector<unsigned char> bytes(
        convertTextCodePage(nullptr, 0, &lossy, kUtf8TextEncoding, name.data(), kUtf16TextEncoding, name.size()));
    lossy = 0;
    bytes.resize(convertTextCodePage(bytes.data(), bytes.size(), &lossy, kUtf8TextEncoding, name.data(),
                                     kUtf16TextEncoding, name.size()));
    return bytes;
}

}  // namespace

VqdErrTag writeCustomTransforms(StreamRef ref, const Sketch& sketch, const ObjectTable& table) {
    VqdErrTag worst = 0;
    for (const CustomTransform* t = sketch.customTransforms; t != nullptr; t = t->next) {
        const std::uint32_t pre = table.numberOf(t->preImage);
        const std::uint32_t image = table.numberOf(t->image);
        // Without a number for both objects the record would have nothing to refer to, so the
        // transformation is skipped and the result code is unaffected.
        if (pre == 0 || image == 0) continue;
        const std::vector<unsigned char> name = encodeName(t->name);
        // Zero filling supplies the word at offset 8 and the bytes after the name, which no line
        // below stores. A 4-byte name gives 23 bytes: the name at 16 to 19, zeros at 20 to 22.
        std::vector<unsigned char> body(kShortestRecord + name.size(), 0);
        storeU32(body.data(), pre);
        storeU32(body.data() + 4, image);
        storeU32(body.data() + 12, static_cast<std::uint32_t>(name.size()));
        if (!name.empty()) std::memcpy(body.data() + kFixedBytes, name.data(), name.size());
        const VqdErrTag code =
            streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), kCustomTransformTag, body.data());
        worst = std::max(worst, code);
        // Codes below 20 are remembered while the remaining records are still written; from 20 up
        // the writing stops.
        if (worst >= 20) break;
    }
    return worst;
}

VqdErrTag readCustomTransformBody(Sketch* sketch, const unsigned char* body, std::uint32_t length,
                                  const ObjectTable& table) {
    // Must come before the loads, which read up to offset 15, and before the subtraction below,
    // which would wrap around for a length under 19.
    if (length < kShortestRecord) return kResultReadShort;
    const std::uint32_t nameLength = loadU32(body + 12);
    // Checked as a difference, so that no length overflows.
    if (nameLength > length - kShortestRecord) return 0;
    GObj* preImage = table.objectAt(loadU32(body));
    GObj* image = table.objectAt(loadU32(body + 4));
    // A record whose objects cannot be found is dropped with result 0, as is one whose name length
    // does not fit.
    if (preImage == nullptr || image == nullptr) return 0;
    std::u16string name = decodeName(body + kFixedBytes, nameLength);
    if (name.empty()) name = firstFreeTransformName(sketch, false);
    // Load mode keeps the test from moving the pre-image about and from showing alerts. A pair
    // that fails it is dropped, and the result is still 0.
    if (testCustomTransformPair(&preImage, &image, kLoadMode, false, nullptr, nullptr)) {
        addCustomTransform(sketch, std::move(name), preImage, image);
    }
    return 0;
}

VqdErrTag readCustomTransform(StreamRef ref, Sketch* sketch, const ObjectTable& table) {
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = streamReadChunk(ref, &length, &tag, &body); read != 0) return read;
    if (tag != kCustomTransformTag) return kResultDocumentDamaged;
    return readCustomTransformBody(sketch, body, length, table);
}

void installCustomTransformRecords() {
    // Starts from the services already set, so that storing the struct back replaces only these
    // two entries.
    SketchRecordServices services = sketchRecordServices();
    services.writeCustomTransforms = writeCustomTransforms;
    services.readCustomTransform = readCustomTransform;
    setSketchRecordServices(services);
}

}  // namespace trellion
