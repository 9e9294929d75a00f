#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace qv::test {

class TempDir {
 public:
  // Like mkdtemp: a new folder under a random name, tried again when the name is taken.
  TempDir() : TempDir(std::filesystem::path()) {}
  // Under `base` instead, when it is a folder (a memory file system, say).
  explicit TempDir(std::filesystem::path base) {
    std::error_code ec;
    if (base.empty() || !std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
    std::random_device seed;
    std::mt19937_64 names(seed());
    for (int attempt = 0; attempt < kAttempts && !ec; ++attempt) {
      const std::filesystem::path candidate = base / ("qverrors-" + std::to_string(names() % kNameRange));
      if (std::filesystem::create_directory(candidate, ec)) {
        path_ = candidate;
        return;
      }
    }
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  static constexpr int kAttempts = 100;
  static constexpr std::uint64_t kNameRange = 1'000'000'000'000;
  std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace qv::test
