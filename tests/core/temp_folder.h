// A fresh folder for a test's files, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace trellion::testing {

// The folder lives as long as the object, so paths taken from it are of use only while the object
// exists.
class TempFolder {
  public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "trellion-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, so it needs a writable buffer.
        path_ = mkdtemp(name.data());
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { std::filesystem::remove_all(path_); }

    const std::filesystem::path& path() const { return path_; }
    std::u16string operator/(const char* name) const { return (path_ / name).u16string(); }

    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void write(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text can be read back at
        // once. Existing content is replaced.
        std::ofstream(file, std::ios::binary) << text;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace trellion::testing
