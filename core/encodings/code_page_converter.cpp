/*
 * Converts between code page bytes and UTF-16 by running iconv over the input piece by piece.
 * Decoding and encoding both first check that the code page can be opened in both directions, then
 * hand the input to a Converter with a callback that decides what happens at a sequence iconv
 * refuses. Wide text passes through iconv as little-endian bytes, which two helpers translate to
 * and from char16_t. The one thing remembered between calls is the availability cache, guarded by
 * a mutex.
 */
#include "core/encodings/code_page_converter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

namespace trellion {
namespace {

struct CodePageName {
    std::uint32_t codePage;
    const char* name;
};

// Code pages of the text-encoding table that the C library can convert. The
// others (most Macintosh pages and HZ, 52936) have no converter here.
constexpr CodePageName kConverterNames[] = {
    {437, "CP437"},         {737, "CP737"},
    {775, "CP775"},         {850, "CP850"},
    {851, "CP851"},         {852, "CP852"},
    {855, "CP855"},         {857, "CP857"},
    {860, "CP860"},         {861, "CP861"},
    {862, "CP862"},         {863, "CP863"},
    {864, "CP864"},         {865, "CP865"},
    {866, "CP866"},         {869, "CP869"},
    {874, "CP874"},         {932, "CP932"},
    {936, "CP936"},         {949, "CP949"},
    {950, "CP950"},         {1250, "CP1250"},
    {1251, "CP1251"},       {1252, "CP1252"},
    {1253, "CP1253"},       {1254, "CP1254"},
    {1255, "CP1255"},       {1256, "CP1256"},
    {1257, "CP1257"},       {1258, "CP1258"},
    {1361, "JOHAB"},        {10000, "MACINTOSH"},
    {10017, "MAC-UK"},      {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},      {20866, "KOI8-R"},
    {21866, "KOI8-U"},      {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},  {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},  {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},  {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},  {28599, "ISO-8859-9"},
    {28600, "ISO-8859-10"}, {28603, "ISO-8859-13"},
    {28604, "ISO-8859-14"}, {28605, "ISO-8859-15"},
    {50220, "ISO-2022-JP"}, {50225, "ISO-2022-KR"},
    {50227, "ISO-2022-CN"}, {54936, "GB18030"},
    {65001, "UTF-8"},
};

// Naming the byte order fixes the layout the two unit helpers rely on, whatever the order of the
// host.
constexpr char kWideName[] = "UTF-16LE";
constexpr std::uint32_t kUtf8CodePage = 65001;
constexpr char16_t kReplacementCharacter = 0xFFFD;

// One conversion descriptor for one call.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) {
            iconv_close(handle_);
        }
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not null, and such a handle must not reach iconv_close.
    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as it can into `out`; returns errno of the stop (0 at
    // the end of the input).
    int step(const char*& in, std::size_t& inLeft, std::string& out) {
        // Longer output stops iconv with E2BIG; the advanced input position lets run() call again
        // for the rest.
        char buffer[1024];
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        char* from = const_cast<char*>(in);
        // With a null input iconv converts nothing and instead writes whatever returns the output
        // to its initial shift state.
        const std::size_t result =
            iconv(handle_, in != nullptr ? &from : nullptr, &inLeft, &to, &toLeft);
        // Read errno at once, since the append below may allocate and change it.
        const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
        if (in != nullptr) {
            in = from;
        }
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        return error;
    }

    // Runs to the end of the input; `onInvalid` decides what an unconvertible
    // sequence does (it may skip input and append output) and false stops.
    template <typename OnInvalid>
    bool run(const char* in, std::size_t inLeft, std::string& out, OnInvalid onInvalid) {
        while (inLeft > 0) {
            const int error = step(in, inLeft, out);
            // What remains after these two is an invalid sequence, or one cut off by the end of
            // the input. A callback that returns true must have consumed input, or this loop would
            // never end.
            if (error == E2BIG || error == 0) {
                continue;
            }
            if (!onInvalid(in, inLeft, out)) {
                return false;
            }
        }
        // Closes any shift state that the output encoding keeps open.
        std::size_t none = 0;
        const char* end = nullptr;
        return step(end, none, out) == 0;
    }

  private:
    iconv_t handle_;
};

// Bytes of the UTF-16LE unit at `in` that cannot be converted: a surrogate
// pair is skipped whole.
std::size_t unitBytesAt(const char* in, std::size_t left) {
    // The high byte of a little-endian unit comes second. U+1F600 is stored as 3D D8 00 DE: D8
    // masks to D8 and DE to DC, so all 4 bytes are one character.
    const bool pair = left >= 4 && (static_cast<unsigned char>(in[1]) & 0xFC) == 0xD8 &&
                      (static_cast<unsigned char>(in[3]) & 0xFC) == 0xDC;
    return std::min<std::size_t>(pair ? 4 : 2, left);
}

std::u16string unitsFromLittleEndian(const std::string& bytes) {
    // An odd last byte would be dropped by the division.
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned casts a byte of 80 or above would be sign-extended and overwrite
        // the other half of the unit.
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return text;
}

std::string littleEndianFromUnits(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

}  // namespace

// The result points to a string literal, so it stays valid and is not freed.
const char* codePageConverterName(std::uint32_t codePage) {
    for (const CodePageName& entry : kConverterNames) {
        if (entry.codePage == codePage) {
            return entry.name;
        }
    }
    return nullptr;
}

bool codePageAvailable(std::uint32_t codePage) {
    static std::mutex guard;
    static std::map<std::uint32_t, bool> known;
    // The lock is held through the trial opening as well, so two threads cannot probe the same
    // page at once.
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = known.find(codePage);
    if (found != known.end()) {
        return found->second;
    }
    const char* name = codePageConverterName(codePage);
    // Both directions must open: a page that iconv could only read counts as unavailable for
    // decoding too.
    const bool available =
        name != nullptr && Converter(kWideName, name).valid() && Converter(name, kWideName).valid();
    known.emplace(codePage, available);
    return available;
}

std::optional<std::u16string> decodeCodePage(std::uint32_t codePage, std::string_view bytes,
                                             bool strict) {
    if (!codePageAvailable(codePage)) {
        return std::nullopt;
    }
    Converter converter(kWideName, codePageConverterName(codePage));
    std::string wide;
    const bool done =
        converter.run(bytes.data(), bytes.size(), wide,
                      [strict](const char*& in, std::size_t& left, std::string& out) {
                          if (strict) {
                              return false;
                          }
                          // Skips a single byte so that decoding resumes at the very next one.
                          // UTF-8 bytes 41 FF 42 become U+0041, U+FFFD, U+0042, while strict mode
                          // gives no text at all.
                          ++in;
                          --left;
                          // Low byte first, because this goes straight into the UTF-16LE output.
                          out.push_back(static_cast<char>(kReplacementCharacter & 0xFF));
                          out.push_back(static_cast<char>(kReplacementCharacter >> 8));
                          return true;
                      });
    if (!done) {
        return std::nullopt;
    }
    return unitsFromLittleEndian(wide);
}

std::optional<EncodedText> encodeCodePage(std::uint32_t codePage, std::u16string_view text) {
    if (!codePageAvailable(codePage)) {
        return std::nullopt;
    }
    const char* name = codePageConverterName(codePage);
    const std::string defaultCharacter = codePage == kUtf8CodePage ? "\xEF\xBF\xBD" : "?";
    Converter converter(name, kWideName);
    const std::string wide = littleEndianFromUnits(text);
    EncodedText result;
    const bool done = converter.run(wide.data(), wide.size(), result.bytes,
                                    [&](const char*& in, std::size_t& left, std::string& out) {
                                        // A surrogate pair is skipped as one character, so an
                                        // emoji missing from the code page becomes one '?' and not
                                        // two.
                                        const std::size_t skipped = unitBytesAt(in, left);
                                        in += skipped;
                                        left -= skipped;
                                        out += defaultCharacter;
                                        result.usedDefault = true;
                                        return true;
                                    });
    // The callback above never stops the run, so this is reached only when closing the shift state
    // fails.
    if (!done) {
        return std::nullopt;
    }
    return result;
}

}  // namespace trellion
