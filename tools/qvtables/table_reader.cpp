#include "table_reader.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qvtables {

namespace {
// About this many bytes are read at once: large enough for few system calls, small enough to
// stay in the cache.
constexpr std::size_t kBlockBytes = 256 * 1024;
}  // namespace

std::optional<TableReader> TableReader::open(const std::string& path, std::string& problem) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    problem = path + " is a folder, not a table";
    return std::nullopt;
  }
  // Only regular files: a FIFO would block, a device never end.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    problem = path + " is not a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<char> first(qv::dbf::kHeaderSize);
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  const std::size_t header_length = in ? qv::dbf::header_length_of(first) : 0;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (header_length < qv::dbf::kHeaderSize || ec || header_length > size) {
    problem = path + " is not a usable table: shorter than its header";
    return std::nullopt;
  }
  std::vector<char> head(header_length);
  in.seekg(0);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // The size is looked at again: an appender may have counted another record meanwhile.
  const std::uint64_t now = std::filesystem::file_size(path, ec);
  qv::dbf::ParsedHeader parsed = qv::dbf::parse_header(head, ec ? size : now);
  if (!in || !parsed.header) {
    problem = path + " is not a usable table: " + (parsed.header ? std::string("cannot read its header") : parsed.problem);
    return std::nullopt;
  }
  return TableReader(std::move(in), std::move(*parsed.header), ec ? size : now);
}

std::uint32_t TableReader::records_per_block() const {
  const std::size_t n = kBlockBytes / header_.record_length;
  return static_cast<std::uint32_t>(n == 0 ? 1 : n);
}

bool TableReader::read_block(std::uint32_t first, std::uint32_t count) {
  block_.resize(std::size_t{count} * header_.record_length);
  in_.clear();
  in_.seekg(static_cast<std::streamoff>(qv::dbf::record_offset(header_, first)));
  in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
  return static_cast<std::size_t>(in_.gcount()) == block_.size();
}

}  // namespace qvtables
