// Arbitrary bytes as a table file: the header parser and the layer's open, count, go-to, reads,
// appends and writes must refuse or read them without a crash and without reading past the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.hpp"
#include "qv/dbf_format.hpp"
#include "qv/table_layer.hpp"

namespace {
constexpr std::uint32_t kMaxRecordsVisited = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const char> bytes(reinterpret_cast<const char*>(data), size);
  const qv::dbf::ParsedHeader parsed = qv::dbf::parse_header(bytes, size);
  if (parsed.header) {
    const qv::dbf::Header& h = *parsed.header;
    for (std::uint32_t n = 1; n <= h.record_count && n <= kMaxRecordsVisited; ++n) {
      const auto record = bytes.subspan(qv::dbf::record_offset(h, n), h.record_length);
      for (const qv::dbf::Field& f : h.fields) (void)qv::dbf::field_text(f, record);
      (void)qv::dbf::is_deleted(record);
    }
  }

  // The same bytes through the layer, from an in-memory file.
  const int fd = ::memfd_create("table", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
    qv::fuzz::FuzzRuntime f;
    qv::TableLayer& tables = f.rt.service<qv::TableLayer>();
    try {
      // The layer accepts exactly what the parser accepts.
      if (tables.open_shared(f.rt, "/proc/self/fd/" + std::to_string(fd)) && parsed.header) {
        const std::int64_t count = tables.record_count();
        for (std::int64_t n = 1; n <= count && n <= kMaxRecordsVisited; ++n) {
          tables.go_to(n);
          for (const qv::dbf::Field& field : parsed.header->fields) (void)tables.read_field(f.rt, field.name);
          (void)tables.is_deleted();
        }
        if (tables.append_blank(f.rt) && !parsed.header->fields.empty())
          tables.write_field(f.rt, parsed.header->fields.front().name, "X");
        tables.close_all();
      }
    } catch (const qv::ErrorUnwind&) {
    }
  }
  ::close(fd);
  return 0;
}
